// Windows-1252, the code page of the level files, at the widget boundary.
#pragma once

#include "drill/typedtext.h"

#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace qe {

QString FromWindows1252(std::string_view bytes);

// The bytes of `text`, or nothing when a character has no Windows-1252 byte:
// such a character is refused, never stored as "?".
std::optional<std::string> ToWindows1252(const QString& text);

// The characters of `text` that Windows-1252 cannot hold, each once.
QString CharactersOutsideWindows1252(const QString& text);

// A field's text as typed, at the boundary of the code page. Unicode's own
// line breaks count as line breaks.
TypedText TypedFromField(QString text);

}  // namespace qe
