// Texts that keep their bytes: command-line arguments and file names. A
// POSIX file name is any byte string; read as UTF-8 into a QString, the bytes
// that are not UTF-8 would become U+FFFD and name another file. Such bytes
// travel through QString as the lone surrogates U+DC80 to U+DCFF and come
// back as they were.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include <QString>
#include <QStringList>

namespace viewer_view {

// The program's arguments, argv[0] included.
QStringList ArgumentsKeepingBytes(int argc, char** argv);

// UTF-8 `bytes` as text, every other byte kept as its surrogate.
QString TextKeepingBytes(std::string_view bytes);
// The inverse: UTF-8, with each kept byte written back as it was.
std::string BytesOfText(const QString& text);

// A message's bytes for the terminal: BytesOfText on POSIX, so that a path
// shows as it was given; the local code page on Windows.
std::string MessageBytes(const QString& text);

// The file a text names, and the text of a path: the inverses of each other.
std::filesystem::path PathOfText(const QString& text);
QString TextOfPath(const std::filesystem::path& path);

}  // namespace viewer_view
