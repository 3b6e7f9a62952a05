// HTTP client of the remote sources: one process-wide internet session and
// a blocking GET that reads the whole reply into the caller's buffer.
// DownloadUrl may run on several threads at once over the one session; the
// session is opened with the first control and closed with the last, never
// while a download runs. Traces go through g_Logger when there is one.
#pragma once

#include <atomic>
#include <cstddef>

#include "platform/http/WinInet.h"
#include "platform/kernel/WinTypes.h"

// The session of the process; null while closed.
extern HINTERNET g_InternetSession;

// Opens g_InternetSession (agent "HTTP_Ky_INTERNET", the system's proxy
// settings, 12 connections per server, 5000 ms time-outs), closing one still
// open first. False at the first setting that fails, with the session left open.
bool OpenInternetSession();
// Closes g_InternetSession when open and clears it.
void CloseInternetSession();

// GETs url into buffer (bufferSize bytes) and sets *received to the reply's
// length. False, with *received 0, when cancel is set (it is read before the
// request and before every read), when the URL cannot be opened (only http
// and https are), when the reply breaks off or times out, or when it does
// not fit in the buffer. Any status counts: an error page is a reply.
bool DownloadUrl(const char* url, BYTE* buffer, DWORD bufferSize, DWORD* received, const std::atomic<bool>* cancel);
// The same with a worker's abort flag (see KyAbortFlag.h), as the data
// sources receive it.
bool DownloadUrl(const char* url, BYTE* buffer, DWORD bufferSize, DWORD* received, const bool* cancel);
inline bool DownloadUrl(const char* url, BYTE* buffer, DWORD bufferSize, DWORD* received, std::nullptr_t) {
  return DownloadUrl(url, buffer, bufferSize, received, static_cast<const bool*>(nullptr));
}

// Copies source to destination, turning "%" and two hex digits into their
// byte; "+" stays. Truncated to destinationSize - 1 bytes, always terminated.
void UrlDecode(const char* source, char* destination, std::size_t destinationSize);
