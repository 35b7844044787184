// The encodings of level files: what is read from which bytes, and the way back.
#include "platform/codepage.h"
#include "store/textencoding.h"
#include "store/windows1252.h"
#include "tests/support/testsupport.h"

#include <QStringDecoder>

#include <string>

// QTest columns and QFETCH pass values through QVariant, which needs these two types declared as
// metatypes.
Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(qe::TextEncoding)

namespace {

using qe::TextEncoding;

// Keeps exactly `size` bytes, NUL included: Bytes("a\0b\r\n", 5) holds five bytes, where
// std::string("a\0b\r\n") would stop after "a".
std::string Bytes(const char* text, std::size_t size)
{
    return std::string(text, size);
}

// Windows-1252 text written in `encoding`, through Qt's own encoders: an
// independent road to the bytes that EncodeLevelText must give.
QByteArray EncodedByQt(const std::string& windows1252, TextEncoding encoding)
{
    const QString text = qe::FromWindows1252(windows1252);
    switch (encoding) {
    case TextEncoding::Windows1252:
        return QByteArray::fromStdString(windows1252);
    case TextEncoding::Utf8:
        return text.toUtf8();
    case TextEncoding::Utf8Bom:
        // Qt's plain UTF-8 carries no byte order mark, so the three mark bytes are prepended here.
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case TextEncoding::Utf16LeBom:
        return QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom).encode(text);
    case TextEncoding::Utf16BeBom:
        return QStringEncoder(QStringConverter::Utf16BE, QStringConverter::Flag::WriteBom).encode(text);
    }
    return {};
}

}  // namespace

// Each xxx_data slot fills the table of rows that QtTest runs through the slot of the same name
// without the suffix.
class TestTextEncoding : public QObject {
    Q_OBJECT

private slots:
    void decodesAndEncodesBack_data();
    void decodesAndEncodesBack();
    void everyByteSurvivesEveryEncoding();
    void plainAsciiIsItsOwnText_data();
    void plainAsciiIsItsOwnText();
    void tableAgreesWithQt();
};

void TestTextEncoding::decodesAndEncodesBack_data()
{
    QTest::addColumn<std::string>("bytes");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<std::string>("text");      // when ok
    QTest::addColumn<QString>("problem");        // when not ok: part of the notice

    const auto W = TextEncoding::Windows1252;
    const auto U8 = TextEncoding::Utf8;
    const auto U8B = TextEncoding::Utf8Bom;
    const auto LE = TextEncoding::Utf16LeBom;
    const auto BE = TextEncoding::Utf16BeBom;
    const QString none;

    // Windows-1252: byte for byte.
    QTest::newRow("empty") << std::string() << true << W << std::string() << none;
    QTest::newRow("ascii") << std::string("house/huis\r\n") << true << W << std::string("house/huis\r\n") << none;
    QTest::newRow("1252 e-acute") << std::string("caf\xE9/koffie\r\n") << true << W
                                  << std::string("caf\xE9/koffie\r\n") << none;
    QTest::newRow("1252 euro and quotes") << std::string("\x80 \x93x\x94\r\n") << true << W
                                          << std::string("\x80 \x93x\x94\r\n") << none;
    QTest::newRow("1252 undefined bytes") << std::string("\x81\x8D\x8F\x90\x9D") << true << W
                                          << std::string("\x81\x8D\x8F\x90\x9D") << none;
    // A valid UTF-8 pair followed by a byte that is not UTF-8 makes the whole file Windows-1252,
    // with the pair kept as its two bytes.
    QTest::newRow("utf-8 then a stray byte") << std::string("\xC3\xA9 \xE9\r\n") << true << W
                                             << std::string("\xC3\xA9 \xE9\r\n") << none;
    // This row and the three after it hold sequences UTF-8 forbids (overlong, surrogate, beyond
    // U+10FFFF, cut short), so each reads as Windows-1252.
    QTest::newRow("overlong slash") << std::string("a\xC0\xAF") << true << W << std::string("a\xC0\xAF") << none;
    QTest::newRow("utf-8 surrogate") << std::string("\xED\xA0\x80") << true << W << std::string("\xED\xA0\x80")
                                     << none;
    QTest::newRow("above U+10FFFF") << std::string("\xF4\x90\x80\x80") << true << W
                                    << std::string("\xF4\x90\x80\x80") << none;
    QTest::newRow("cut at the end") << std::string("caf\xC3") << true << W << std::string("caf\xC3") << none;
    QTest::newRow("lf and cr kept") << std::string("a\nb\rc") << true << W << std::string("a\nb\rc") << none;
    QTest::newRow("1252 NUL") << Bytes("a\0b\r\n", 5) << false << W << std::string() << QString("NUL");
    // The stray byte already rules out UTF-8, so the encoding reported is Windows-1252, and the
    // NUL fails it.
    QTest::newRow("1252 NUL after stray byte") << Bytes("\xE9\0", 2) << false << W << std::string()
                                               << QString("NUL");

    // UTF-8 without a byte order mark.
    QTest::newRow("utf-8 e-acute") << std::string("caf\xC3\xA9/koffie\r\n") << true << U8
                                   << std::string("caf\xE9/koffie\r\n") << none;
    // The rule chosen: bytes that form UTF-8 are UTF-8, even when an older
    // file meant them as the Windows-1252 letters "Ã©".
    QTest::newRow("1252 that reads as utf-8") << std::string("\xC3\xA9") << true << U8 << std::string("\xE9")
                                              << none;
    // A character outside Latin-1 that Windows-1252 holds comes back as its one byte: the euro
    // sign as 0x80.
    QTest::newRow("utf-8 euro") << std::string("\xE2\x82\xAC 5\r\n") << true << U8 << std::string("\x80 5\r\n")
                                << none;
    // Code points of the five undefined Windows-1252 bytes map back to those bytes, as the table
    // keeps them.
    QTest::newRow("utf-8 C1 control in 1252 gap") << std::string("\xC2\x81\xC3\xA9") << true << U8
                                                  << std::string("\x81\xE9") << none;
    // Valid UTF-8 for a character Windows-1252 lacks fails with that character in parentheses in
    // the notice, yet the encoding is still reported as UTF-8.
    QTest::newRow("utf-8 s-circumflex") << std::string("\xC5\x9D/s\r\n") << false << U8 << std::string()
                                        << QString::fromUtf8("(\xC5\x9D)");
    QTest::newRow("utf-8 emoji") << std::string("smile/\xF0\x9F\x98\x80\r\n") << false << U8 << std::string()
                                 << QString::fromUtf8("(\xF0\x9F\x98\x80)");
    // Byte 0x80 is taken by the euro sign, so U+0080 has no byte; the notice names it by code
    // point.
    QTest::newRow("utf-8 U+0080 has no byte") << std::string("\xC2\x80") << false << U8 << std::string()
                                              << QString("(U+0080)");
    QTest::newRow("utf-8 NUL") << Bytes("\xC3\xA9\0", 3) << false << U8 << std::string() << QString("NUL");
    // Eight two-byte sequences, the first two alike, make seven different characters: the repeated
    // one is named once, the first five are listed, then an ellipsis.
    QTest::newRow("each character named once, five at most")
        << std::string("\xC5\x9D\xC5\x9D\xC4\x80\xC4\x81\xC4\x82\xC4\x83\xC4\x84\xC4\x85") << false << U8
        << std::string()
        << QString::fromUtf8("(\xC5\x9D \xC4\x80 \xC4\x81 \xC4\x82 \xC4\x83 \xE2\x80\xA6)");

    // UTF-8 with a byte order mark.
    QTest::newRow("bom only") << std::string("\xEF\xBB\xBF") << true << U8B << std::string() << none;
    QTest::newRow("bom ascii") << std::string("\xEF\xBB\xBFhouse/huis\r\n") << true << U8B
                               << std::string("house/huis\r\n") << none;
    QTest::newRow("bom e-acute") << std::string("\xEF\xBB\xBF\xC3\xA9\r\n") << true << U8B
                                 << std::string("\xE9\r\n") << none;
    // After a UTF-8 mark, a byte that is not UTF-8 fails the file, where an unmarked file would
    // fall back to Windows-1252.
    QTest::newRow("bom broken") << std::string("\xEF\xBB\xBF\xE9\r\n") << false << U8B << std::string()
                                << QString("UTF-8");

    // UTF-16 with a byte order mark.
    QTest::newRow("utf-16le") << Bytes("\xFF\xFE" "c\0\xE9\0\r\0\n\0", 10) << true << LE
                              << std::string("c\xE9\r\n") << none;
    QTest::newRow("utf-16be") << Bytes("\xFE\xFF\0c\0\xE9\0\r\0\n", 10) << true << BE
                              << std::string("c\xE9\r\n") << none;
    // Little-endian AC 20 is U+20AC, the euro sign, which becomes the Windows-1252 byte 0x80.
    QTest::newRow("utf-16le euro") << Bytes("\xFF\xFE\xAC\x20", 4) << true << LE << std::string("\x80") << none;
    QTest::newRow("utf-16le bom only") << std::string("\xFF\xFE") << true << LE << std::string() << none;
    // Three bytes follow the mark: one whole unit and a lone byte, which fails the file.
    QTest::newRow("utf-16 odd length") << Bytes("\xFF\xFE" "a\0b", 5) << false << LE << std::string()
                                       << QString("UTF-16");
    // This row and the next two are malformed UTF-16: a high surrogate at the end, one followed by
    // a letter, and a low one alone.
    QTest::newRow("utf-16 high surrogate at end") << Bytes("\xFF\xFE" "a\0\x3D\xD8", 6) << false << LE
                                                  << std::string() << QString("UTF-16");
    QTest::newRow("utf-16 high surrogate then letter") << Bytes("\xFE\xFF\xD8\x3D\0a", 6) << false << BE
                                                       << std::string() << QString("UTF-16");
    QTest::newRow("utf-16 lone low surrogate") << Bytes("\xFF\xFE\x00\xDE", 4) << false << LE << std::string()
                                               << QString("UTF-16");
    // A well-formed pair decodes, but its character has no Windows-1252 byte, so the notice names
    // the character.
    QTest::newRow("utf-16 emoji pair") << Bytes("\xFF\xFE\x3D\xD8\x00\xDE", 6) << false << LE << std::string()
                                       << QString::fromUtf8("(\xF0\x9F\x98\x80)");
    QTest::newRow("utf-16 s-circumflex") << Bytes("\xFE\xFF\x01\x5D", 4) << false << BE << std::string()
                                         << QString::fromUtf8("(\xC5\x9D)");
    QTest::newRow("utf-16 NUL") << Bytes("\xFF\xFE" "a\0\0\0", 6) << false << LE << std::string()
                                << QString("NUL");
    // A UTF-32LE mark begins with the UTF-16LE one, so these bytes read as UTF-16LE whose first
    // unit is NUL.
    QTest::newRow("utf-32le reads as utf-16 with NUL") << Bytes("\xFF\xFE\0\0a\0\0\0", 8) << false << LE
                                                       << std::string() << QString("NUL");
}

void TestTextEncoding::decodesAndEncodesBack()
{
    QFETCH(std::string, bytes);
    QFETCH(bool, ok);
    QFETCH(TextEncoding, encoding);
    QFETCH(std::string, text);
    QFETCH(QString, problem);

    const qe::DecodedLevel decoded = qe::DecodeLevelBytes(bytes);
    QCOMPARE(decoded.ok, ok);
    QCOMPARE(decoded.encoding, encoding);
    // Bytes taken as their own text must be just that.
    if (qe::DecodesToItself(bytes)) {
        QVERIFY(ok);
        QCOMPARE(encoding, TextEncoding::Windows1252);
        QCOMPARE(text, bytes);
    }
    if (ok) {
        QCOMPARE(decoded.text, text);
        QVERIFY(decoded.problem.empty());
        // Encoding the text in the encoding found must give back the very bytes read, byte order
        // mark included.
        QCOMPARE(qe::EncodeLevelText(decoded.text, decoded.encoding), bytes);
        // Qt's encoders must produce the same bytes, a check independent of the code under test.
        QCOMPARE(qe::EncodeLevelText(decoded.text, decoded.encoding), EncodedByQt(decoded.text, encoding).toStdString());
    } else {
        QVERIFY(decoded.text.empty());
        // The notice need only contain the expected fragment; on a mismatch the whole notice is
        // printed.
        QVERIFY2(QString::fromStdString(decoded.problem).contains(problem), decoded.problem.c_str());
    }
}

// Plain ASCII is read as it is, without decoding; anything else is decoded.
void TestTextEncoding::plainAsciiIsItsOwnText_data()
{
    QTest::addColumn<std::string>("bytes");
    QTest::addColumn<bool>("itself");

    QTest::newRow("empty") << std::string() << true;
    QTest::newRow("ascii lines") << std::string("house/huis\r\nend;slot\r\n") << true;
    // 1001 is no multiple of eight, and the 10- and 9-byte rows below put their NUL or high byte
    // just past the first eight.
    QTest::newRow("ascii longer than a word at a time") << std::string(1001, 'a') << true;
    QTest::newRow("NUL") << Bytes("a\0b\r\n", 5) << false;
    QTest::newRow("NUL last") << Bytes("abcdefghi\0", 10) << false;
    QTest::newRow("1252 byte") << std::string("caf\xE9") << false;
    QTest::newRow("1252 byte after a word") << std::string("abcdefgh\xE9") << false;
    QTest::newRow("utf-8") << std::string("caf\xC3\xA9") << false;
    QTest::newRow("utf-8 bom") << std::string("\xEF\xBB\xBFhouse") << false;
    QTest::newRow("utf-16le bom") << Bytes("\xFF\xFEh\0", 4) << false;
}

void TestTextEncoding::plainAsciiIsItsOwnText()
{
    QFETCH(std::string, bytes);
    QFETCH(bool, itself);
    QCOMPARE(qe::DecodesToItself(bytes), itself);
    if (itself) {
        const qe::DecodedLevel decoded = qe::DecodeLevelBytes(bytes);
        QVERIFY(decoded.ok);
        QCOMPARE(decoded.encoding, TextEncoding::Windows1252);
        QCOMPARE(decoded.text, bytes);
    }
}

// Every Windows-1252 byte but NUL, written in each encoding and read back.
void TestTextEncoding::everyByteSurvivesEveryEncoding()
{
    // Every byte but NUL, which each encoding refuses, so every round trip below can succeed.
    std::string all;
    for (int b = 1; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    for (const auto encoding : {TextEncoding::Windows1252, TextEncoding::Utf8, TextEncoding::Utf8Bom,
                                TextEncoding::Utf16LeBom, TextEncoding::Utf16BeBom}) {
        const std::string bytes = qe::EncodeLevelText(all, encoding);
        QCOMPARE(bytes, EncodedByQt(all, encoding).toStdString());
        const qe::DecodedLevel decoded = qe::DecodeLevelBytes(bytes);
        QVERIFY(decoded.ok);
        // Even without a mark, UTF-8 bytes must be recognised as UTF-8 rather than as
        // Windows-1252.
        QCOMPARE(decoded.encoding, encoding);
        QCOMPARE(decoded.text, all);
    }
}

// The one table against Qt's Windows-1252 decoder, where Qt has one.
void TestTextEncoding::tableAgreesWithQt()
{
    QStringDecoder qt("windows-1252");
    // Qt finds this codec by name and may lack it, leaving the decoder invalid.
    if (!qt.isValid())
        QSKIP("this Qt has no Windows-1252 decoder");
    for (int b = 0; b < 256; ++b) {
        if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D)
            continue;  // undefined in Windows-1252; the table keeps them as controls
        const char byte = static_cast<char>(b);
        const QString fromQt = qt.decode(QByteArrayView(&byte, 1));
        // Each remaining byte decodes to one UTF-16 unit, so a single QChar gives its code point.
        QCOMPARE(fromQt.size(), qsizetype{1});
        QCOMPARE(qe::Windows1252ToUnicode(static_cast<unsigned char>(b)), char32_t{fromQt.at(0).unicode()});
        // The reverse table must have a byte for that code point, and it must be the same byte.
        QCOMPARE(qe::UnicodeToWindows1252(fromQt.at(0).unicode()).value(), static_cast<unsigned char>(b));
    }
}

QE_TEST_MAIN(TestTextEncoding)
#include "tst_textencoding.moc"
