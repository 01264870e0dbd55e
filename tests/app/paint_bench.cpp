// Benchmark, not a test: what showing a frame costs next to rendering it. Prints the median
// time of one frame buffer draw through the Qt device context and of one RenderView.
//   QT_QPA_PLATFORM=offscreen build/<dir>/app_paint_bench [rounds]
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "painter_dc.h"
#include "renderer.h"
#include "test_scene.h"

namespace {

double MedianMicroseconds(int rounds, const std::function<void()>& step) {
  std::vector<double> times;
  for (int i = 0; i < rounds; ++i) {
    const auto start = std::chrono::steady_clock::now();
    step();
    times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  std::nth_element(times.begin(), times.begin() + rounds / 2, times.end());
  return times[rounds / 2];
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
  const std::shared_ptr<const TScene> scene = MakeTestScene();
  TDIB256 dib;
  dib.SetWidth(640);
  dib.SetHeight(400);
  dib.ApplyPalette();
  TRenderer renderer(*scene, dib);
  renderer.RenderView(scene->Level.Start);

  QImage window(640, 441, QImage::Format_RGB32);
  QImage cache;
  QPainter painter(&window);
  const double draw = MedianMicroseconds(rounds, [&] {
    TPainterDC dc(painter, cache);
    dib.Draw(dc, 0, 41);
  });
  const double render = MedianMicroseconds(rounds, [&] { renderer.RenderView(scene->Level.Start); });
  std::printf("rounds %d: draw 640x400 through the device context %.0f us, RenderView %.0f us (median)\n", rounds,
              draw, render);
  return 0;
}
