// A notification that screen readers speak wherever the focus is, and that
// is never drawn. Screen readers follow the focus and ignore changes
// elsewhere; with Qt 6.4 they also cannot read a changed name of the focused
// control. A notification shown is spoken by each of them (Orca among them)
// whatever has the focus, and nothing on screen changes.
#pragma once

#include <QString>

#include <memory>

class QWidget;

namespace qe {

class SpokenNotice {
public:
    // `name`: the object name of the never drawn widget that carries it.
    explicit SpokenNotice(const QString& name);
    ~SpokenNotice();
    SpokenNotice(const SpokenNotice&) = delete;
    SpokenNotice& operator=(const SpokenNotice&) = delete;

    // Screen readers speak `text` now.
    void Tell(const QString& text);

    // The widget whose accessible interface is the notification (for checks).
    QWidget* widget() const { return widget_.get(); }

private:
    std::unique_ptr<QWidget> widget_;
};

}  // namespace qe
