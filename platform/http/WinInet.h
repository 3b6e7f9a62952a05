// Internet client: the calls of the platform's HTTP client that the
// component uses, over libcurl. One session serves every thread; a request
// handle belongs to the thread that opened it until it is closed.
// Only http:// and https:// URLs are opened. Blanks, control bytes and "#"
// in a URL are sent percent-encoded (the platform's client sends them
// escaped); everything else, "|" included, goes out as given.
#pragma once

#include "platform/kernel/WinTypes.h"

struct KyInternetHandle;
using HINTERNET = KyInternetHandle*;

// Access types of InternetOpen.
constexpr DWORD INTERNET_OPEN_TYPE_PRECONFIG = 0;  // the system's proxy settings (http_proxy, no_proxy...)
constexpr DWORD INTERNET_OPEN_TYPE_DIRECT = 1;     // never a proxy

// Flags of InternetOpenUrl. Nothing is ever cached, so RELOAD is the only behaviour.
constexpr DWORD INTERNET_FLAG_RELOAD = 0x80000000u;

// Options of InternetSetOption; every value is a DWORD.
constexpr DWORD INTERNET_OPTION_CONNECT_TIMEOUT = 2;            // ms, session
constexpr DWORD INTERNET_OPTION_SEND_TIMEOUT = 5;               // ms, session
constexpr DWORD INTERNET_OPTION_RECEIVE_TIMEOUT = 6;            // ms without a byte from the server, session
constexpr DWORD INTERNET_OPTION_DATA_SEND_TIMEOUT = 7;          // ms, session
constexpr DWORD INTERNET_OPTION_DATA_RECEIVE_TIMEOUT = 8;       // ms, session
constexpr DWORD INTERNET_OPTION_MAX_CONNS_PER_SERVER = 73;      // process-wide (null handle)
constexpr DWORD INTERNET_OPTION_MAX_CONNS_PER_1_0_SERVER = 74;  // process-wide (null handle)

// A session with the given user agent; null on failure.
HINTERNET InternetOpen(LPCSTR agent, DWORD accessType);

// Sets one DWORD option (length must be sizeof(DWORD)). The connection
// limits take a null handle and hold for the whole process; the time-outs
// take a session and hold for the requests opened on it afterwards. Once
// connected, a request fails when the receive time-out passes without a byte
// from the server; that wait also covers sending, since a GET leaves in one
// write, so the send and data time-outs are kept but change nothing.
BOOL InternetSetOption(HINTERNET handle, DWORD option, LPVOID buffer, DWORD length);

// Sends a GET for url and waits for the reply's headers; returns the request
// handle, or null when the URL is not http(s), the server cannot be reached,
// a time-out passes or the server closes without a reply. Any status counts
// as a reply. Redirects are followed (to http and https only). Waits while
// the server already has the maximum number of connections in use.
HINTERNET InternetOpenUrl(HINTERNET session, LPCSTR url, DWORD flags);

// Bytes that can be read without waiting; waits for at least one when none is
// there yet. 0 means the reply has ended. FALSE on a time-out or a broken reply.
BOOL InternetQueryDataAvailable(HINTERNET request, DWORD* available);

// Reads up to toRead bytes, waiting until that many arrived or the reply
// ended; *read = 0 at the end. FALSE on a time-out or a reply cut short.
BOOL InternetReadFile(HINTERNET request, LPVOID buffer, DWORD toRead, DWORD* read);

// Closes a request (an unfinished reply drops its connection) or a session
// (its idle connections close; open requests stay usable until closed).
BOOL InternetCloseHandle(HINTERNET handle);
