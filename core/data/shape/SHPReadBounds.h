// The bounding box of one shapefile record, read straight from the file through
// an open shapelib handle without building the shape.
#pragma once

#include <shapefil.h>

// Writes the record's box to bounds (xmin, ymin, xmax, ymax); point records
// give (x, y, x, y). A null record, or one too short to hold its box, gives the
// empty box and counts as read. Returns 1 on success; 0 for an entity outside
// 0 .. record count - 1 or a record that cannot be read whole (it lies past
// the end of the file or the read comes up short); bounds is then unchanged.
int SHPReadBounds(SHPHandle hShp, int entity, double* bounds);
