// Read-only memory mapping of a whole file: open it with CreateFileA, map it
// with CreateFileMappingA and view it with MapViewOfFile. Only reading is
// supported. The view stays valid after the mapping and the file handles are
// closed, until UnmapViewOfFile.
#pragma once

#include "platform/kernel/WinTypes.h"

constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD GENERIC_WRITE = 0x40000000u;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD PAGE_READONLY = 0x02;
constexpr DWORD FILE_MAP_READ = 0x0004;
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFFu;

// Opens an existing regular file for reading: access GENERIC_READ,
// disposition OPEN_EXISTING; shareMode, flags and templateFile are ignored
// (no sharing locks). INVALID_HANDLE_VALUE when it cannot be opened or the
// request is anything else.
HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES attributes, DWORD disposition,
                   DWORD flags, HANDLE templateFile);
// Low 32 bits of the size; the high ones in sizeHigh (may be null).
// INVALID_FILE_SIZE for a bad handle.
DWORD GetFileSize(HANDLE file, DWORD* sizeHigh);
// A read-only mapping (PAGE_READONLY) of the first maximumSize bytes, the
// whole file when both size words are 0. Null for an empty file, a size past
// the end, or anything but a read-only file handle.
HANDLE CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES attributes, DWORD protect, DWORD maximumSizeHigh,
                          DWORD maximumSizeLow, LPCSTR name);
// Views bytes from the offset (a multiple of the page size) of the mapping;
// bytes 0 means to the end. Null on failure.
LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, std::size_t bytes);
// FALSE when address is not the start of a view.
BOOL UnmapViewOfFile(LPCVOID address);
