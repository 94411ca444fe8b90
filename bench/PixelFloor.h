// The pixel floor of a stacked drag step: the least work that puts the same pixels into
// the same image, for comparing a step's time against.
#pragma once

#include <benchmark/benchmark.h>

namespace bench {

// "floor/stacked/N": the rectangles a real step of the stacked scene presents (taken
// from one step of ours), and the pixels of N rings inside them (one ring's pixels, taken
// from our own rendering of an unselected ellipse), turned once into a list of 32-byte
// stores; each timed pass clears the rectangles to the background and writes every ring,
// N times over, with nothing but those precomputed stores. Runs shorter than 8 pixels
// cost one whole store, longer ones overlap their last store with the one before.
void PixelFloor(benchmark::State& State, int N);

}  // namespace bench
