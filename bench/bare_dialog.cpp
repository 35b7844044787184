// The yardstick for start-up: a bare Qt dialog with one label, shown the way
// the program shows its main window.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Bare dialog"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("word")));
    dialog.resize(568, 393);
    dialog.show();
    return QApplication::exec();
}
