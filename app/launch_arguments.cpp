/*
 * Copies the arguments into byte arrays of its own and keeps an array of writable pointers into
 * them.
 */
#include "app/launch_arguments.h"

namespace gomoku::app {

LaunchArguments::LaunchArguments(int argc, char** argv) {
    for (int i = 0; i < argc; ++i) {
        texts_.append(QByteArray(argv[i]));
    }
    Point();
}

void LaunchArguments::SetPlatforms(const QString& platforms) {
    texts_.append(QByteArrayLiteral("-platform"));
    texts_.append(platforms.toLocal8Bit());
    Point();
}

void LaunchArguments::Point() {
    values_.clear();
    for (QByteArray& text : texts_) {
        values_.push_back(text.data());
    }
    // An argument vector ends with a null pointer, which the count leaves out.
    values_.push_back(nullptr);
    count_ = static_cast<int>(texts_.size());
}

}  // namespace gomoku::app
