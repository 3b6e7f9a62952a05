/*
 * Connects a chart source by replacing any earlier object set, so pointers to the old one dangle.
 */
#include "core/data/KyChartMapAccess.h"

#include "core/log/KyConsoleLogger.h"

bool KyChartMapAccess::Connect(const bool*) {
  if (KyConsoleLogger* logger = g_Logger) logger->WriteLine("chart layer connect!", true, true, true);
  delete pObjectSet_;
  pObjectSet_ = new KyObjectSet(kKyContentChart);
  return true;
}
