#pragma once

#include <QObject>
#include <QString>

namespace gomoku::ui {

// The program's skin: while Active, a style sheet built into the resources dresses the menu
// bar, the menus and every message box of the application. The board area paints itself and
// the title bar belongs to the window manager. The skin is the application's, so it stays on
// while any SkinData is active. Switching it re-polishes every widget: a window must turn its
// skin off before its widgets are torn down.
class SkinData final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE SetActive)

  public:
    explicit SkinData(QObject* parent = nullptr);
    ~SkinData() override;

    bool Active() const { return active_; }
    void SetActive(bool active);

    // The built-in skin's style sheet.
    static QString StyleSheet();

  private:
    bool active_ = false;
    static inline int activeCount_ = 0;
    static inline QString previous_;  // the application's style sheet before the skin went on
};

}  // namespace gomoku::ui
