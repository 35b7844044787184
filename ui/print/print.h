// TPrintSettings: the print options window. It asks for the name printed in
// the heading, the lessons, the levels and the font of the word lists, and
// holds the logo that the printout draws. Created once and shown modally for
// every printout, it keeps its choices for the whole run.
#pragma once

#include "printing/printout.h"

#include <QDialog>
#include <QImage>

#include <functional>

namespace qe {
class PrintFontDialog;
}
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class TPrintSettings : public QDialog {
    Q_OBJECT
public:
    // fontDialog: the main window's font dialog, which holds the print font.
    explicit TPrintSettings(qe::PrintFontDialog* fontDialog, QWidget* parent = nullptr);
    // The same, with the dialog asked for only when it is needed: the main
    // window builds its font dialog on first use.
    explicit TPrintSettings(std::function<qe::PrintFontDialog*()> fontDialog,
                            QWidget* parent = nullptr);

    // What the printout takes after an OK: the name, the lessons, the levels,
    // the logo, and the font and colour of the font dialog.
    qe::PrintChoices Choices() const;

    QString NameText() const;
    bool LessonSelected(int index) const;  // index 0 is lesson 1
    bool LevelSelected(int index) const;   // index 0 is level 1
    const QImage& LogoImage() const { return logo_; }

    QGroupBox* Groupp;
    QLabel* plNaam;
    QLineEdit* peNaam;
    QLabel* plLes;
    QListWidget* piLes;
    QLabel* plLevels;
    QListWidget* piLevels;
    QLabel* tFont;
    QLabel* stFont;
    QPushButton* bFont;
    QPushButton* pbOK;
    QPushButton* pbCancel;
    QLabel* iZandoroLogo;

public slots:
    void bFontClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Selects lesson 1 when no lesson is selected, and every level when no
    // level is.
    void FormShow();
    // The sample takes its text's size, as the font changes.
    void FitSample();

    std::function<qe::PrintFontDialog*()> fontDialog_;
    QImage logo_;
};
