// The shell's special folders. Only the Internet-cache folder exists here:
// $XDG_CACHE_HOME/brellin-ky, or ~/.cache/brellin-ky when XDG_CACHE_HOME is
// unset or not absolute, made (mode 0700) when it is asked for.
#pragma once

#include "platform/kernel/WinTypes.h"

constexpr int CSIDL_INTERNET_CACHE = 0x20;

// An item-id list: here, the folder's path.
struct ITEMIDLIST;
using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;

// S_OK and a new id list in *idList (free it with ILFree); E_INVALIDARG for
// another folder or a null idList; E_FAIL when the folder cannot be made.
HRESULT SHGetSpecialFolderLocation(HWND owner, int folder, LPITEMIDLIST* idList);
// Writes the path into path (MAX_PATH characters). FALSE, path empty, when
// the list is null or the path does not fit.
BOOL SHGetPathFromIDListA(LPCITEMIDLIST idList, LPSTR path);
// Frees an id list (the shell allocator's free); null is ignored.
void ILFree(LPITEMIDLIST idList);
