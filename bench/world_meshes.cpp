// Throughput of the mesh builder on a city-like mix of shapes (no upload): the world and city
// builds spend most of their start-up time here.
#include <benchmark/benchmark.h>

#include "core/mesh_builder.h"
#include "raymath.h"

namespace {

void BM_BuilderCityBlock(benchmark::State &state) {
    long triangles = 0;
    for (auto _ : state) {
        MeshBuilder b;
        for (int i = 0; i < 1000; ++i) {
            const float x = float(i % 40) * 30, z = float(i / 40) * 30;
            b.setTransform(MatrixMultiply(MatrixRotateY(0.3f * float(i)), MatrixTranslate(x, 0, z)));
            b.box({0, 6, 0}, {12, 12, 9});               // a building
            b.cylY({8, 0, 0}, 6, 0.4f, 0.3f, 8, false);  // a trunk
            b.ico({8, 7, 0}, {2, 2.5f, 2});              // its crown
        }
        b.resetTransform();
        triangles += b.vertexCount() / 3;
        benchmark::DoNotOptimize(b.positions.data());
    }
    state.counters["triangles/s"] = benchmark::Counter(double(triangles), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BuilderCityBlock)->Unit(benchmark::kMillisecond);

void BM_BuilderSmoothShapes(benchmark::State &state) {
    long triangles = 0;
    for (auto _ : state) {
        MeshBuilder b;
        for (int i = 0; i < 200; ++i) {
            b.ellipsoid({float(i), 0, 0}, {1, 2, 1}, 16);
            b.lathe({{0, -2}, {0.5f, -1}, {0.6f, 1}, {0.2f, 2}}, 16, {float(i), 5, 0}, 0.8f);
            b.tube({float(i), 0, 0}, {float(i) + 3, 4, 1}, 0.2f, 8);
        }
        triangles += b.vertexCount() / 3;
        benchmark::DoNotOptimize(b.positions.data());
    }
    state.counters["triangles/s"] = benchmark::Counter(double(triangles), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BuilderSmoothShapes)->Unit(benchmark::kMillisecond);

}  // namespace
