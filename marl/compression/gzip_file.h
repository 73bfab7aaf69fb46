#ifndef MARL_COMPRESSION_GZIP_FILE_H
#define MARL_COMPRESSION_GZIP_FILE_H

#include <optional>
#include <string>

namespace marl {

// The whole content of the file at path, unpacked when it is gzip and as it
// is otherwise; nothing when it cannot be opened or read to its end (a gzip
// file cut short among them).
std::optional< std::string > readGzipOrPlainFile( const std::string & path );

// Writes text to path as it is, replacing what the file held; false when it
// cannot be written whole.
bool writeWholeFile( const std::string & path, const std::string & text );

}  // namespace marl

#endif
