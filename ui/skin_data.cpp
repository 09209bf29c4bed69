/*
 * Counts active objects in a shared counter: the first saves the application's style sheet and
 * sets the skin's, the last puts the saved one back.
 */
#include "ui/skin_data.h"

#include <QApplication>
#include <QFile>

namespace gomoku::ui {

SkinData::SkinData(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("SkinData1"));
}

SkinData::~SkinData() {
    // Gives back this object's count, which would otherwise keep the skin on.
    SetActive(false);
}

QString SkinData::StyleSheet() {
    QFile file(QStringLiteral(":/skin/kestrova.qss"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

void SkinData::SetActive(bool active) {
    // Each object counts once: a repeated true would make 2, which one false could not clear.
    if (active == active_) {
        return;
    }
    active_ = active;
    // A style sheet on the application reaches message boxes that have no parent too.
    if (active_ && activeCount_++ == 0) {
        previous_ = qApp->styleSheet();
        qApp->setStyleSheet(StyleSheet());
    } else if (!active_ && --activeCount_ == 0) {
        qApp->setStyleSheet(previous_);
    }
}

}  // namespace gomoku::ui
