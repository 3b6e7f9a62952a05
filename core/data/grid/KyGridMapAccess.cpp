/*
 * Logs the destruction of a grid source when a logger exists and is enabled.
 */
#include "core/data/grid/KyGridMapAccess.h"

#include "core/log/KyConsoleLogger.h"

KyGridMapAccess::~KyGridMapAccess() {
  KyConsoleLogger* logger = g_Logger;
  if (logger && logger->IsEnabled()) logger->WriteLine("\t~KyGridMapAccess", true, true, false);
}
