#pragma once
// Settings of the whole process, made once at the start of the program.

namespace Platform {

// Sets the file-size signal aside, so that a write past the process's file-size limit fails
// with its error (EFBIG) and is reported as any failed write is, instead of ending the
// program. Called first thing in main.
void IgnoreFileSizeSignal();

}  // namespace Platform
