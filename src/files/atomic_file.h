#pragma once
#include <cstddef>
#include <string>

// Writes a whole file so that it is never seen half written: the bytes go into a new file
// beside the destination, are flushed to the disk (fsync), and that file is renamed over the
// destination. Every file the programs write goes through here.
//
// On failure (a full disk, a read-only directory, a directory in the destination's place) it
// raises EInOutError with the code of the step that failed and the destination's name; the
// temporary file is removed and a file already at the destination is left as it was.
void WriteFileAtomically(const std::string& name, const void* data, size_t count);
void WriteFileAtomically(const std::string& name, const std::string& bytes);
