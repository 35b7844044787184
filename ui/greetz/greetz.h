// TGreetings: the borderless credits window. It greets a few pupils by name,
// the rest of their class and their teachers. Having no title bar, it is
// dragged by any point of its face; the OK button (also Enter and Esc)
// closes it.
#pragma once

#include <QDialog>
#include <QPoint>
#include <QPointer>

class QFrame;
class QLabel;
class QPushButton;

namespace qe {

class TGreetings : public QDialog {
    Q_OBJECT
public:
    explicit TGreetings(QWidget* parent = nullptr);

    // The controls, named as their object names.
    QFrame* bBevel = nullptr;
    QLabel* lGreetz1 = nullptr;
    QLabel* lNaam1 = nullptr;
    QLabel* lNaam2 = nullptr;
    QLabel* lNaam3 = nullptr;
    QLabel* lNaam4 = nullptr;
    QLabel* lNaam5 = nullptr;
    QLabel* lNaam6 = nullptr;
    QLabel* lNaam7 = nullptr;
    QLabel* lH5 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* bOK = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QLabel* AddLabel(const char* name, const QString& text, int left, int top, int width,
                     const QColor& colour);
    void FitLabels();
    bool fitted_ = false;

    // The window that was active when this one opened; it is active again
    // when this one closes.
    QPointer<QWidget> previous_;

    // Dragging by hand, where the window system cannot move the window for us.
    bool dragging_ = false;
    QPoint dragStartGlobal_;
    QPoint dragStartPos_;
};

}  // namespace qe
