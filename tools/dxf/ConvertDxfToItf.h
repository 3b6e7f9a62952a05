// The conversion routine of Quillet: reads a DXF drawing with dxflib and writes
// the label and polyline records of its texts, attributes and polylines.
#pragma once

// Creates (or empties) the output file, then reads the DXF file into it.
// Returns false, after printing the reason to standard error, when the output
// file cannot be created or written, or the DXF file cannot be opened: missing,
// a folder, or a binary DXF, which dxflib cannot read. A DXF file that opens
// but holds errors is read as far as dxflib reads it and gives true.
bool ConvertDxfToItf(const char* pszDxfPath, const char* pszItfPath);
