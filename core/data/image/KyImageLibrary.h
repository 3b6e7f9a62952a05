// The image library's life: the connection manager starts it in its
// constructor and stops it in its destructor, around every image access.
#pragma once

// Starts FreeImage and silences the decoders' messages (libtiff writes its
// complaints about files that are not TIFFs, and its unknown-tag warnings,
// to standard error unless told otherwise).
void InitialiseImageLibrary();
void DeInitialiseImageLibrary();
// The silencing alone, once per process; safe to call from any thread.
void QuietImageLibrary();
