// The credits window: its face, its closing keys and dragging it by its face.
#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include "resources/images.h"
#include "tests/support/controls.h"
#include "tests/support/testsupport.h"
#include "ui/greetz/greetz.h"

class TestGreetings : public QObject {
    Q_OBJECT
private slots:
    void window();
    void labels_data();
    void labels();
    void okButton();
    void closes_data();
    void closes();
    void dragByFace_data();
    void dragByFace();
    void pressOnButtonDoesNotDrag();
    void centredEachTimeShown();
    void closingHandsBackTheKeyboard();
};

using qe::TGreetings;

namespace {

// Shows the window and waits until it takes key presses.
void ShowActive(TGreetings& greetings)
{
    greetings.show();
    QVERIFY(QTest::qWaitForWindowExposed(&greetings));
    greetings.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&greetings));
}

}  // namespace

void TestGreetings::window()
{
    TGreetings greetings;
    QCOMPARE(greetings.objectName(), QStringLiteral("Greetings"));
    QVERIFY(greetings.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(greetings.size(), QSize(489, 209));
    QCOMPARE(greetings.minimumSize(), QSize(489, 209));
    QCOMPARE(greetings.maximumSize(), QSize(489, 209));
    QCOMPARE(greetings.palette().color(QPalette::Window), QColor(208, 217, 214));
    QVERIFY(greetings.autoFillBackground());
    QCOMPARE(greetings.font().pixelSize(), 11);

    QVERIFY(greetings.bBevel != nullptr);
    QCOMPARE(greetings.bBevel->objectName(), QStringLiteral("bBevel"));
    QCOMPARE(greetings.bBevel->geometry(), QRect(0, 0, 489, 209));
    QCOMPARE(greetings.bBevel->frameShadow(), QFrame::Raised);
    QVERIFY(greetings.bBevel->testAttribute(Qt::WA_TransparentForMouseEvents));

    // The bevel lies under every label and the button.
    const QObjectList& children = greetings.children();
    const qsizetype bevelAt = children.indexOf(greetings.bBevel);
    for (QWidget* widget : greetings.findChildren<QWidget*>()) {
        if (widget != greetings.bBevel && widget->parent() == &greetings)
            QVERIFY2(children.indexOf(widget) > bevelAt, qPrintable(qe::test::AccessibleName(widget)));
        QVERIFY2(widget->toolTip().isEmpty(), qPrintable(qe::test::AccessibleName(widget)));
    }
    QVERIFY(greetings.toolTip().isEmpty());

    // What the eye sees: the face colour between the labels, the white edge
    // of the raised box at the top left and its shadow at the bottom right.
    const QImage face = greetings.grab().toImage();
    QCOMPARE(face.size(), QSize(489, 209));
    QCOMPARE(QColor(face.pixel(250, 30)), QColor(208, 217, 214));
    QCOMPARE(QColor(face.pixel(0, 100)), QColor(Qt::white));
    QCOMPARE(QColor(face.pixel(200, 0)), QColor(Qt::white));
    QCOMPARE(QColor(face.pixel(488, 100)), QColor(128, 128, 128));
    QCOMPARE(QColor(face.pixel(200, 208)), QColor(128, 128, 128));
}

void TestGreetings::labels_data()
{
    QTest::addColumn<QString>("text");  // empty: a text of our own choosing
    QTest::addColumn<QRect>("place");   // width: the least width
    QTest::addColumn<QColor>("colour");

    // Each label is found by its place (its top left corner).
    QTest::newRow("greeting") << "Graag wil ik de groeten doen aan:" << QRect(8, 8, 194, 13) << QColor(255, 0, 0);
    QTest::newRow("name 1") << "" << QRect(32, 48, 29, 13) << QColor(0, 128, 0);
    QTest::newRow("name 2") << "" << QRect(272, 48, 23, 13) << QColor(128, 128, 128);
    QTest::newRow("name 3") << "" << QRect(144, 64, 28, 13) << QColor(128, 128, 0);
    QTest::newRow("name 4") << "" << QRect(384, 64, 39, 13) << QColor(0, 0, 128);
    QTest::newRow("name 5") << "" << QRect(200, 96, 23, 13) << QColor(0, 0, 255);
    QTest::newRow("name 6") << "" << QRect(40, 104, 27, 13) << QColor(0, 128, 128);
    QTest::newRow("name 7") << "" << QRect(320, 104, 23, 13) << QColor(255, 0, 255);
    QTest::newRow("havo 5") << "en de rest uit havo 5..." << QRect(56, 136, 131, 13) << QColor(128, 0, 128);
    QTest::newRow("teachers") << "" << QRect(64, 152, 379, 13) << QColor(0, 128, 192);
}

void TestGreetings::labels()
{
    QFETCH(QString, text);
    QFETCH(QRect, place);
    QFETCH(QColor, colour);

    TGreetings greetings;
    // The labels take their text's width by the time the window shows.
    greetings.show();
    QVERIFY(QTest::qWaitForWindowExposed(&greetings));
    auto* label = qe::test::At<QLabel>(&greetings, place.topLeft());
    QVERIFY(label != nullptr);
    if (!text.isEmpty())
        QCOMPARE(label->text(), text);
    QVERIFY(!label->text().trimmed().isEmpty());
    QVERIFY(!label->text().contains(QLatin1Char('&')));
    QCOMPARE(label->pos(), place.topLeft());
    QVERIFY(label->width() >= place.width());
    QVERIFY(label->height() >= place.height());
    QCOMPARE(label->palette().color(QPalette::WindowText), colour);
    QVERIFY(label->font().bold());
    QCOMPARE(label->font().pixelSize(), 11);
    QVERIFY(!label->autoFillBackground());
    QVERIFY(label->testAttribute(Qt::WA_TransparentForMouseEvents));

    // The whole text is visible: not clipped by the label, not past the
    // window's edge, and clear of the OK button.
    const QFontMetrics metrics(label->font());
    QVERIFY2(label->contentsRect().width() >= metrics.horizontalAdvance(label->text()),
             qPrintable(QStringLiteral("%1 wide for %2").arg(label->width()).arg(metrics.horizontalAdvance(label->text()))));
    QVERIFY(label->contentsRect().height() >= metrics.height());
    QVERIFY(label->geometry().right() < greetings.width() - 2);
    QVERIFY(!label->geometry().intersects(greetings.bOK->geometry()));
}

void TestGreetings::okButton()
{
    TGreetings greetings;
    QPushButton* ok = greetings.bOK;
    QVERIFY(ok != nullptr);
    QCOMPARE(ok->objectName(), QStringLiteral("bOK"));
    QCOMPARE(ok->text(), QStringLiteral("&OK"));
    QCOMPARE(ok->geometry(), QRect(408, 176, 75, 25));
    QVERIFY(ok->isDefault());

    // The same glyph as the main window's OK button, with its disabled twin.
    qe::InitImages();
    const QImage glyph(QStringLiteral(":/glyphs/ok.png"));
    QCOMPARE(glyph.size(), QSize(16, 16));
    QCOMPARE(ok->iconSize(), QSize(16, 16));
    QCOMPARE(ok->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
             glyph.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    const QImage disabledGlyph(QStringLiteral(":/glyphs/ok-disabled.png"));
    QCOMPARE(ok->icon().pixmap(QSize(16, 16), QIcon::Disabled).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
             disabledGlyph.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

void TestGreetings::closes_data()
{
    QTest::addColumn<int>("key");  // 0: a mouse click on OK
    QTest::newRow("click OK") << 0;
    QTest::newRow("Enter") << int(Qt::Key_Enter);
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Esc") << int(Qt::Key_Escape);
    QTest::newRow("Alt+O") << int(Qt::Key_O);
}

void TestGreetings::closes()
{
    QFETCH(int, key);
    TGreetings greetings;
    bool pressed = false;
    QTimer::singleShot(0, &greetings, [&] {
        QVERIFY(QTest::qWaitForWindowActive(&greetings));
        pressed = true;
        if (key == 0)
            QTest::mouseClick(greetings.bOK, Qt::LeftButton);
        else if (key == Qt::Key_O)
            QTest::keyClick(greetings.windowHandle(), Qt::Key_O, Qt::AltModifier);
        else
            QTest::keyClick(greetings.windowHandle(), Qt::Key(key));
    });
    // A watchdog, so a key that fails to close the window fails the test
    // instead of hanging it.
    QTimer::singleShot(5000, &greetings, [&] { greetings.done(-1); });
    const int result = greetings.exec();
    QVERIFY(pressed);
    QCOMPARE(result, int(QDialog::Accepted));
    QVERIFY(!greetings.isVisible());
}

void TestGreetings::dragByFace_data()
{
    QTest::addColumn<QPoint>("where");  // a label's top left corner, or none: the bare face
    QTest::addColumn<QPoint>("delta");
    QTest::newRow("greeting") << QPoint(8, 8) << QPoint(40, 25);
    QTest::newRow("name") << QPoint(384, 64) << QPoint(-30, 12);
    QTest::newRow("teachers") << QPoint(64, 152) << QPoint(15, -20);
    QTest::newRow("bare face") << QPoint() << QPoint(-22, -17);
}

void TestGreetings::dragByFace()
{
    QFETCH(QPoint, where);
    QFETCH(QPoint, delta);

    TGreetings greetings;
    ShowActive(greetings);
    QWindow* window = greetings.windowHandle();
    QVERIFY(window != nullptr);

    QPoint grip(20, 190);  // bare face, below the labels, left of OK
    if (!where.isNull()) {
        auto* label = qe::test::At<QLabel>(&greetings, where);
        QVERIFY(label != nullptr);
        grip = label->geometry().center();
    }
    // The press really lands where a user would press: no child takes it.
    QCOMPARE(greetings.childAt(grip), nullptr);

    const QPoint start = greetings.pos();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, grip);
    // Two steps; each move is given in the window's coordinates of the moment.
    const QPoint half = delta / 2;
    QTest::mouseMove(window, grip + half);
    QTRY_COMPARE(greetings.pos(), start + half);
    QTest::mouseMove(window, grip + (delta - half));
    QTRY_COMPARE(greetings.pos(), start + delta);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, grip);
    QCOMPARE(greetings.pos(), start + delta);

    // After the release, moving the mouse no longer moves the window.
    QTest::mouseMove(window, QPoint(250, 30));
    QTest::qWait(20);
    QCOMPARE(greetings.pos(), start + delta);
    QVERIFY(greetings.isVisible());
}

void TestGreetings::pressOnButtonDoesNotDrag()
{
    TGreetings greetings;
    ShowActive(greetings);
    QWindow* window = greetings.windowHandle();
    const QPoint start = greetings.pos();
    const QPoint onButton = greetings.bOK->geometry().center();
    QCOMPARE(greetings.childAt(onButton), greetings.bOK);

    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, onButton);
    QVERIFY(greetings.bOK->isDown());
    QTest::mouseMove(window, onButton + QPoint(-60, -40));
    QTest::qWait(20);
    QCOMPARE(greetings.pos(), start);
    // Released away from the button: no click, the window stays open.
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, onButton + QPoint(-60, -40));
    QCOMPARE(greetings.pos(), start);
    QVERIFY(greetings.isVisible());
    QCOMPARE(greetings.result(), 0);
}

void TestGreetings::centredEachTimeShown()
{
    TGreetings greetings;
    QScreen* screen = QGuiApplication::primaryScreen();
    QVERIFY(screen != nullptr);
    const QPoint centre = screen->availableGeometry().center();

    ShowActive(greetings);
    QVERIFY((greetings.frameGeometry().center() - centre).manhattanLength() <= 1);

    // Dragged away and closed, it comes back in the centre.
    QWindow* window = greetings.windowHandle();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, QPoint(20, 190));
    QTest::mouseMove(window, QPoint(120, 200));
    QTRY_VERIFY((greetings.frameGeometry().center() - centre).manhattanLength() > 50);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, QPoint(20, 190));
    greetings.accept();
    QVERIFY(!greetings.isVisible());

    ShowActive(greetings);
    QVERIFY((greetings.frameGeometry().center() - centre).manhattanLength() <= 1);
}

void TestGreetings::closingHandsBackTheKeyboard()
{
    // Opened from another window and closed with Enter, the credits window
    // leaves that window active, so its keys work again at once.
    QWidget opener;
    opener.setWindowTitle(QStringLiteral("opener"));
    opener.resize(200, 100);
    opener.show();
    opener.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&opener));

    TGreetings greetings;
    QTimer::singleShot(0, &greetings, [&] {
        QVERIFY(QTest::qWaitForWindowActive(&greetings));
        QTest::keyClick(greetings.windowHandle(), Qt::Key_Return);
    });
    QTimer::singleShot(5000, &greetings, [&] { greetings.done(-1); });
    QCOMPARE(greetings.exec(), int(QDialog::Accepted));
    QTRY_COMPARE(QApplication::activeWindow(), &opener);
}

QE_TEST_MAIN(TestGreetings)
#include "tst_greetz.moc"
