// The files the preview writes, written so that nothing there before is harmed: a regular
// file is made whole under a name of its own beside the old one and only then renamed over it,
// so that a write that fails leaves the old file as it was; anything else that is already
// there (a device, a pipe) is written straight and never truncated or removed.
#pragma once

#include <string>

namespace preview {

// The bytes into the file of that name; false with the error line's text ("NAME: reason").
bool WriteOutput(const std::string& name, const std::string& bytes, std::string& error);

// Whether the name is a device's (character or block special file).
bool IsDevice(const std::string& name);

}  // namespace preview
