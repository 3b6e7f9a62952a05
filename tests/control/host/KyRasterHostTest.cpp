// Grid, image and tile layers as a host drives them through the registered
// control: a grid made by connection string, filled from an array, coloured
// by its ramp and saved as a picture; cells of a grid kept in its file read
// back after reopening; image adjustments seen in the saved picture; a tile
// layer from a tile server on 127.0.0.1.
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <vector>

#include "platform/com/SafeArray.h"
#include "tests/control/host/KyMapHostFixture.h"
#include "tests/core/data/tile/KyTileTestServer.h"

namespace kyhost {
namespace {

// A VARIANT owning a one-dimensional array of doubles.
class DoubleArray {
 public:
  explicit DoubleArray(const std::vector<double>& values) {
    VariantInit(&v_);
    v_.vt = VT_ARRAY | VT_R8;
    v_.parray = SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(values.size()));
    void* data = nullptr;
    SafeArrayAccessData(v_.parray, &data);
    if (!values.empty()) std::memcpy(data, values.data(), values.size() * sizeof(double));
    SafeArrayUnaccessData(v_.parray);
  }
  ~DoubleArray() { VariantClear(&v_); }
  const VARIANT& Get() const { return v_; }
  // The same array passed by reference.
  VARIANT ByRef() {
    VARIANT r;
    VariantInit(&r);
    r.vt = VT_BYREF | VT_ARRAY | VT_R8;
    r.pparray = &v_.parray;
    return r;
  }

 private:
  VARIANT v_;
};

class KyRasterHostTest : public KyMapHostTest {
 protected:
  CComPtr<IGridMapLayer> Grid(const std::string& name) {
    CComPtr<IGridMapLayer> grid;
    EXPECT_EQ(GetLayers()->GetLayerAsGridMap(Text(name).Get(), &grid), S_OK);
    return grid;
  }
  CComPtr<IGridCells> Cells(IGridMapLayer* grid) {
    CComPtr<IGridCells> cells;
    EXPECT_EQ(grid->get_Cells(&cells), S_OK);
    return cells;
  }
  void SetExtent(double x0, double y0, double x1, double y1) {
    CComPtr<IExtent> extent;
    ASSERT_EQ(extent.CoCreateInstance(u"KyMap.Extent"), S_OK);
    extent->put_MinX(x0);
    extent->put_MinY(y0);
    extent->put_MaxX(x1);
    extent->put_MaxY(y1);
    ASSERT_EQ(map_->put_MapExtent(extent), S_OK);
  }
  // The picture after a redraw.
  KyRgbaImage Draw(const std::string& name) {
    EXPECT_TRUE(UpdateAndWait());
    return Save(strTemp_ + "/" + name + ".png");
  }
  static void ExpectBox(IExtent* box, double x0, double y0, double x1, double y1) {
    ASSERT_NE(box, nullptr);
    double v[4] = {};
    box->get_MinX(&v[0]);
    box->get_MinY(&v[1]);
    box->get_MaxX(&v[2]);
    box->get_MaxY(&v[3]);
    EXPECT_EQ(v[0], x0);
    EXPECT_EQ(v[1], y0);
    EXPECT_EQ(v[2], x1);
    EXPECT_EQ(v[3], y1);
  }
  static double Value(IGridCells* cells, LONG row, LONG column) {
    double v = -1;
    EXPECT_EQ(cells->GetValue(row, column, &v), S_OK);
    return v;
  }
  static LONG Count(IGridCellColorTable* table) {
    LONG n = -1;
    EXPECT_EQ(table->get_Count(&n), S_OK);
    return n;
  }
};

constexpr unsigned kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00;

}  // namespace

TEST_F(KyRasterHostTest, GridFilledFromAnArrayIsDrawnThroughItsRamp) {
  Host();
  ASSERT_TRUE(AddLayerVia(&ILayers::AddGridMapLayer, "g",
                     "MinX=0;MinY=0;Resolution=10;ColumnsCount=2;RowsCount=2;NullValue=-9999;OnMemory=1;"));
  CComPtr<IGridMapLayer> grid = Grid("g");
  ASSERT_NE(grid.Get(), nullptr);
  CComPtr<IGridCells> cells = Cells(grid);
  CComPtr<IGridCellColorTable> ramp;
  ASSERT_EQ(grid->get_ColorTable(&ramp), S_OK);
  EXPECT_EQ(Count(ramp), 18);  // the default greys

  // Four columns, three rows, north row first: the two northern rows 1, the southern row 9.
  DoubleArray values({1, 1, 1, 1, 1, 1, 1, 1, 9, 9, 9, 9});
  VARIANT_BOOL ok = VARIANT_FALSE;
  ASSERT_EQ(cells->SetValuesByDoubleArray(values.Get(), 3, 4, &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_TRUE);
  LONG rows = 0, columns = 0;
  cells->get_RowCount(&rows);
  cells->get_ColumnCount(&columns);
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(columns, 4);
  CComPtr<IExtent> box;
  ASSERT_EQ(grid->get_MBR(&box), S_OK);
  ExpectBox(box, 0, 0, 40, 30);  // the layer's extent follows the new size

  // Row 0 is the southern row, as the index of a map position counts.
  LONG row = -1, column = -1;
  ASSERT_EQ(cells->GetRowIndex(5, &row), S_OK);
  ASSERT_EQ(cells->GetColumnIndex(35, &column), S_OK);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(column, 3);
  EXPECT_EQ(Value(cells, row, column), 9);
  EXPECT_EQ(Value(cells, 2, 0), 1);
  cells->GetRowIndex(-5, &row);  // within a cell below: truncated toward zero
  EXPECT_EQ(row, 0);
  cells->GetRowIndex(-15, &row);
  EXPECT_EQ(row, -1);
  // Outside the grid: the null value, and a write goes nowhere.
  EXPECT_EQ(Value(cells, 3, 0), -9999);
  EXPECT_EQ(Value(cells, 0, -1), -9999);
  ASSERT_EQ(cells->SetValue(-1, 0, 5), S_OK);
  ASSERT_EQ(cells->SetValue(0, 4, 5), S_OK);

  // What is not an array of enough doubles is refused and leaves the grid as it was.
  DoubleArray shortArray({1, 2, 3});
  VARIANT scalar;
  VariantInit(&scalar);
  scalar.vt = VT_R8;
  scalar.dblVal = 1;
  VARIANT empty;
  VariantInit(&empty);
  struct Refused {
    const VARIANT* values;
    LONG rows, columns;
  };
  const Refused refusals[] = {
      {&shortArray.Get(), 2, 2}, {&scalar, 1, 1},        {&empty, 1, 1},
      {&values.Get(), 0, 4},     {&values.Get(), 4, -3}, {&values.Get(), 4, 4},  // 16 wanted, 12 held
  };
  for (const Refused& r : refusals) {
    ok = VARIANT_TRUE;
    ASSERT_EQ(cells->SetValuesByDoubleArray(*r.values, r.rows, r.columns, &ok), S_OK);
    EXPECT_EQ(ok, VARIANT_FALSE) << r.values->vt << " " << r.rows << "x" << r.columns;
  }
  cells->get_RowCount(&rows);
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(Value(cells, 0, 0), 9);

  // The minimum and maximum follow the cells only when asked.
  double max = 0;
  cells->get_MaxValue(&max);
  EXPECT_NE(max, 9);
  ASSERT_EQ(cells->Normalize(), S_OK);
  double min = 0;
  cells->get_MinValue(&min);
  cells->get_MaxValue(&max);
  EXPECT_EQ(min, 1);
  EXPECT_EQ(max, 9);

  // Two colours: the low band red, the high one blue.
  ASSERT_EQ(ramp->Clear(), S_OK);
  EXPECT_EQ(Count(ramp), 0);
  ASSERT_EQ(ramp->AddColor(255, 255, 0, 0), S_OK);
  EXPECT_EQ(Count(ramp), 1);
  ASSERT_EQ(ramp->AddColor(255, 0, 0, 255), S_OK);
  SetExtent(0, 0, 40, 30);
  KyRgbaImage picture = Draw("ramp");
  EXPECT_EQ(PixelAt(picture, 200, 40), kRed);    // the northern rows
  EXPECT_EQ(PixelAt(picture, 200, 260), kBlue);  // the southern row

  // A cached bitmap keeps the colours it was built with until it is built again.
  VARIANT_BOOL cached = VARIANT_FALSE;
  ASSERT_EQ(grid->put_EnableCacheBitmap(VARIANT_TRUE), S_OK);
  ASSERT_EQ(grid->get_EnableCacheBitmap(&cached), S_OK);
  EXPECT_EQ(cached, VARIANT_TRUE);
  ramp->Clear();
  ramp->AddColor(255, 0, 255, 0);
  picture = Draw("cached");
  EXPECT_EQ(PixelAt(picture, 200, 40), kRed);
  EXPECT_EQ(PixelAt(picture, 200, 260), kBlue);
  ASSERT_EQ(grid->put_EnableCacheBitmap(VARIANT_TRUE), S_OK);
  picture = Draw("rebuilt");
  EXPECT_EQ(PixelAt(picture, 200, 40), kGreen);
  EXPECT_EQ(PixelAt(picture, 200, 260), kGreen);
  ASSERT_EQ(grid->put_EnableCacheBitmap(1), S_OK);  // only -1 is true: the cache goes
  ASSERT_EQ(grid->get_EnableCacheBitmap(&cached), S_OK);
  EXPECT_EQ(cached, VARIANT_FALSE);

  // An array passed by reference is taken as well; more elements than needed are fine.
  VARIANT byRef = values.ByRef();
  ASSERT_EQ(cells->SetValuesByDoubleArray(byRef, 1, 10, &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_TRUE);
  cells->get_ColumnCount(&columns);
  EXPECT_EQ(columns, 10);

  // A grid layer stays opaque whatever is put.
  LONG alpha = 0;
  ASSERT_EQ(grid->put_Alpha(10), S_OK);
  ASSERT_EQ(grid->get_Alpha(&alpha), S_OK);
  EXPECT_EQ(alpha, 255);
}

TEST_F(KyRasterHostTest, CellsWrittenToAGridFileAreThereAfterReopening) {
  Host();
  const std::string file = strTemp_ + "/cells.flt";
  ASSERT_TRUE(AddLayerVia(&ILayers::AddGridMapLayer, "f",
                     "FileName=" + file + ";MinX=0;MinY=0;Resolution=1;ColumnsCount=3;RowsCount=2;NullValue=-9999;"));
  CComPtr<IGridCells> cells = Cells(Grid("f"));
  ASSERT_NE(cells.Get(), nullptr);
  ASSERT_EQ(cells->SetValue(0, 0, 5), S_OK);
  ASSERT_EQ(cells->SetValue(1, 2, 7.5), S_OK);
  ASSERT_EQ(cells->SetValue(2, 0, 1), S_OK);  // past the last row: the file does not grow
  ASSERT_EQ(cells->SetValue(0, 3, 1), S_OK);
  EXPECT_EQ(Value(cells, 0, 0), 5);
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 3 * 2 * 4);
  // A grid kept in its file keeps its size.
  DoubleArray values({1, 2, 3, 4});
  VARIANT_BOOL ok = VARIANT_TRUE;
  ASSERT_EQ(cells->SetValuesByDoubleArray(values.Get(), 2, 2, &ok), S_OK);
  EXPECT_EQ(ok, VARIANT_FALSE);

  // Row 0 is the southern row, stored last in the file.
  std::ifstream in(file, std::ios::binary);
  float stored[6] = {};
  in.read(reinterpret_cast<char*>(stored), sizeof stored);
  EXPECT_EQ(stored[3], 5.0f);
  EXPECT_EQ(stored[2], 7.5f);
  EXPECT_EQ(stored[0], -9999.0f);

  CComPtr<IGridCellColorTable> ramp;
  ASSERT_EQ(Grid("f")->get_ColorTable(&ramp), S_OK);
  ASSERT_EQ(GetLayers()->RemoveLayer(Text("f").Get()), S_OK);
  // The wrappers of the removed layer touch nothing of it.
  double v = 3;
  EXPECT_EQ(cells->GetValue(0, 0, &v), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(cells->SetValue(0, 0, 1), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(ramp->AddColor(1, 2, 3, 4), CO_E_OBJNOTCONNECTED);

  ASSERT_TRUE(AddLayerVia(&ILayers::AddGridMapLayer, "f", "FileName=" + file + ";"));
  cells = Cells(Grid("f"));
  ASSERT_NE(cells.Get(), nullptr);
  EXPECT_EQ(Value(cells, 0, 0), 5);
  EXPECT_EQ(Value(cells, 1, 2), 7.5);
  EXPECT_EQ(Value(cells, 1, 0), -9999);
  double null = 0;
  cells->get_NullValue(&null);
  EXPECT_EQ(null, -9999);
}

TEST_F(KyRasterHostTest, ImageAdjustmentsShowInTheSavedPicture) {
  KyRgbaImage source;
  source.width = 40;
  source.height = 30;
  for (int i = 0; i < source.width * source.height; ++i) source.bgra.insert(source.bgra.end(), {0, 60, 200, 255});
  const std::string path = strTemp_ + "/orange.png";
  ASSERT_TRUE(KyWritePng(path, source));
  std::ofstream(strTemp_ + "/orange.pgw") << "1\n0\n0\n-1\n0\n30\n";  // x 0..40, y 0..30
  Host();
  ASSERT_TRUE(AddLayerVia(&ILayers::AddImageMapLayer, "img", path));
  CComPtr<IImageMapLayer> image;
  ASSERT_EQ(GetLayers()->GetLayerAsImageMap(Text("img").Get(), &image), S_OK);
  ASSERT_NE(image.Get(), nullptr);
  CComPtr<IExtent> box;
  ASSERT_EQ(image->get_MBR(&box), S_OK);
  ExpectBox(box, 0, 0, 40, 30);
  SetExtent(0, 0, 40, 30);
  EXPECT_EQ(PixelAt(Draw("plain"), 200, 150), 0xC83C00u);

  // Out-of-range values are dropped; the gets show what is kept.
  double value = 7;
  ASSERT_EQ(image->put_Brightness(150), S_OK);
  ASSERT_EQ(image->get_Brightness(&value), S_OK);
  EXPECT_EQ(value, 0);
  ASSERT_EQ(image->put_Brightness(20), S_OK);
  ASSERT_EQ(image->get_Brightness(&value), S_OK);
  EXPECT_EQ(value, 20);
  ASSERT_EQ(image->put_Gamma(0), S_OK);
  ASSERT_EQ(image->get_Gamma(&value), S_OK);
  EXPECT_EQ(value, 1);
  ASSERT_EQ(image->SetDefaultColor(), S_OK);
  ASSERT_EQ(image->get_Brightness(&value), S_OK);
  EXPECT_EQ(value, 0);

  ASSERT_EQ(image->put_Invert(VARIANT_TRUE), S_OK);
  EXPECT_EQ(PixelAt(Draw("inverted"), 200, 150), 0x37C3FFu);
  ASSERT_EQ(image->put_Invert(1), S_OK);  // only -1 is true
  VARIANT_BOOL flag = VARIANT_TRUE;
  ASSERT_EQ(image->get_Invert(&flag), S_OK);
  EXPECT_EQ(flag, VARIANT_FALSE);
  ASSERT_EQ(image->put_Grey(VARIANT_TRUE), S_OK);
  const unsigned grey = PixelAt(Draw("grey"), 200, 150);
  EXPECT_EQ(grey >> 16 & 0xFF, grey & 0xFF);
  EXPECT_EQ(grey >> 8 & 0xFF, grey & 0xFF);
  EXPECT_NE(grey, 0xC83C00u);
  ASSERT_EQ(image->SetDefaultColor(), S_OK);
  EXPECT_EQ(PixelAt(Draw("reset"), 200, 150), 0xC83C00u);

  // Alpha is clamped; a clear layer shows the background.
  LONG alpha = 0;
  ASSERT_EQ(image->put_Alpha(300), S_OK);
  ASSERT_EQ(image->get_Alpha(&alpha), S_OK);
  EXPECT_EQ(alpha, 255);
  ASSERT_EQ(image->put_Alpha(-1), S_OK);
  ASSERT_EQ(image->get_Alpha(&alpha), S_OK);
  EXPECT_EQ(alpha, 0);
  EXPECT_EQ(PixelAt(Draw("clear"), 200, 150), 0xFFFFFFu);

  // The image layer is no grid and no tile layer.
  CComPtr<IGridMapLayer> asGrid;
  CComPtr<ITileMapLayer> asTile;
  ASSERT_EQ(GetLayers()->GetLayerAsGridMap(Text("img").Get(), &asGrid), S_OK);
  ASSERT_EQ(GetLayers()->GetLayerAsTileMap(Text("img").Get(), &asTile), S_OK);
  EXPECT_EQ(asGrid.Get(), nullptr);
  EXPECT_EQ(asTile.Get(), nullptr);
}

TEST_F(KyRasterHostTest, TileLayerFromATileServerGivesItsExtent) {
  kytest::KyTileTestServer server({{16, 16, 0.5, 0, 0, 4, 4}});
  Host();
  ASSERT_TRUE(AddLayerVia(&ILayers::AddTileMapLayer, "tiles", server.Connection()));
  CComPtr<ITileMapLayer> tiles;
  ASSERT_EQ(GetLayers()->GetLayerAsTileMap(Text("tiles").Get(), &tiles), S_OK);
  ASSERT_NE(tiles.Get(), nullptr);
  CComPtr<IExtent> box;
  ASSERT_EQ(tiles->get_MBR(&box), S_OK);
  ExpectBox(box, 0, 0, 64, 64);
  CComPtr<IImageMapLayer> asImage;
  ASSERT_EQ(GetLayers()->GetLayerAsImageMap(Text("tiles").Get(), &asImage), S_OK);
  EXPECT_EQ(asImage.Get(), nullptr);

  ASSERT_EQ(GetLayers()->RemoveAllLayer(), S_OK);
  box.Release();
  EXPECT_EQ(tiles->get_MBR(&box), CO_E_OBJNOTCONNECTED);
  EXPECT_EQ(box.Get(), nullptr);
}

}  // namespace kyhost
