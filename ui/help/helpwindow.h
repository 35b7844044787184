// The manual inside the program (F1): the Dutch manual on a Dutch desktop,
// the English one elsewhere, compiled into the program so that it opens the
// same wherever the program was built or installed.
#pragma once

#include <QDialog>
#include <QLocale>

class QTextBrowser;

namespace qe {

class HelpWindow : public QDialog {
    Q_OBJECT
public:
    explicit HelpWindow(const QLocale& locale = QLocale(), QWidget* parent = nullptr);

    QTextBrowser* text() const { return text_; }

private:
    QTextBrowser* text_;
};

}  // namespace qe
