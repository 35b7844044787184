/*
 * Converts between Windows-1252 bytes and Qt text. Decoding takes Qt's Latin-1 path unless some
 * byte lies in 0x80 to 0x9F, and otherwise maps each byte through the table. Encoding fails as a
 * whole on the first character without a byte. TypedFromField first turns Unicode line breaks into
 * '\n', then returns either the encoded bytes or the refused characters.
 */
#include "platform/codepage.h"

#include "store/windows1252.h"

#include <algorithm>

namespace qe {

namespace {

std::optional<char> ByteOf(char16_t c)
{
    const auto byte = UnicodeToWindows1252(c);
    return byte ? std::optional<char>(static_cast<char>(*byte)) : std::nullopt;
}

}  // namespace

QString FromWindows1252(std::string_view bytes)
{
    // Outside 0x80 to 0x9F, Windows-1252 is Latin-1, which Qt decodes fast.
    if (std::none_of(bytes.begin(), bytes.end(), [](char b) {
            const auto byte = static_cast<unsigned char>(b);
            return byte >= 0x80 && byte <= 0x9F;
        }))
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (const char b : bytes) {
        // Every Windows-1252 character lies in the Basic Multilingual Plane.
        text.append(QChar(static_cast<char16_t>(Windows1252ToUnicode(static_cast<unsigned char>(b)))));
    }
    return text;
}

std::optional<std::string> ToWindows1252(const QString& text)
{
    std::string bytes;
    // One byte per UTF-16 unit, which is the most the result can hold.
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar c : text) {
        const auto byte = ByteOf(c.unicode());
        // A single refused character discards every byte built so far.
        if (!byte)
            return std::nullopt;
        bytes.push_back(*byte);
    }
    return bytes;
}

QString CharactersOutsideWindows1252(const QString& text)
{
    QString outside;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (ByteOf(c.unicode()))
            continue;
        // Keep a surrogate pair (an emoji, say) together.
        const qsizetype length = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        // Each refused character appears once: "☃a☃" gives "☃".
        if (!outside.contains(character))
            outside += character;
        // Steps over the low surrogate so it is not examined again on its own.
        i += length - 1;
    }
    return outside;
}

TypedText TypedFromField(QString text)
{
    // U+2028, U+2029 and U+0085 become '\n' before encoding, so they are stored as line breaks
    // rather than refused.
    for (QChar& c : text)
        if (c == QChar::LineSeparator || c == QChar::ParagraphSeparator || c.unicode() == 0x85)
            c = QLatin1Char('\n');
    // On success the second member is empty. On failure the first member is empty and the second
    // holds the refused characters as UTF-8.
    if (auto bytes = ToWindows1252(text))
        return {std::move(*bytes), {}};
    return {{}, CharactersOutsideWindows1252(text).toStdString()};
}

}  // namespace qe
