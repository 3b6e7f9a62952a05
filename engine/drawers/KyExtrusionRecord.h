// One block of the 3D pass: a polygon of a 3D-themed layer, queued by the 3D
// theme renderer while its layer is drawn and painted after the last layer.
#pragma once

class KyMapItem;
class KySymbolSet;

struct KyExtrusionRecord {
  KyMapItem* feature;      // a polygon record, still held by its layer's object set; not owned
  KySymbolSet* symbolSet;  // the layer's default set (key 0); not owned
  double height;           // map units: the height field's value times the theme's weight
};
