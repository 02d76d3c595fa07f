// bmp.h - BMP files: reading into a Dib (file or memory image) and writing
// a Dib out.
//
// The reader takes the 14-byte file header and a 40-byte info header, the
// palette right behind them and the bits right behind the palette (the
// header's size field and offset of the bits are not used).  Headers are
// checked: a size outside 1..MaxPictureSide or an unknown depth makes the
// file bad, and a bad file gives no picture.  A palette stated larger than
// the depth holds keeps the depth's entries, the bits following the stated
// palette.  A file cut short, in its palette or its bits, gives what it
// holds: the missing bytes are zero.  A top-down file (negative height) is
// turned bottom-up.  A compressed file gives a blank picture of its size.
// Rows the file does not fill take no memory until drawn into.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/surface.h"

// Builds the Dib from a BMP image; false (and no picture) when it is bad.
bool ReadBmpMemory(Dib* dib, const uint8_t* data, size_t size);
// 0 when the file cannot be opened (or is no regular file); else 1, the
// Dib holding the picture or, for a bad file, none.  The bits are read
// straight into the rows.
int ReadBmpFile(const char* file, Dib* dib);
// The BMP image of a Dib (the form WriteBmpFile writes).  Updates the Dib's
// header fields to what is written.
void EncodeBmp(Dib* dib, std::vector<uint8_t>* out);
// Writes the BMP file; a file that cannot be written is silently skipped.
void WriteBmpFile(Dib* dib, const char* file);
