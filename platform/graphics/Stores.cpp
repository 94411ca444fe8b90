#include "platform/graphics/Stores_p.h"

#include <algorithm>

namespace platform::graphics {

namespace {

// N >= 1 pixels from P on, in stores of B bytes: full stores while at least B bytes
// remain, the last one overlapping the one before; shorter runs in two overlapping
// stores of the largest size that fits, so no pixel outside the run is written.
template <int B>
[[gnu::always_inline]] inline void Run(uint32_t* P, int64_t N, uint32_t Pixel) {
  typedef uint32_t V __attribute__((vector_size(B)));
  constexpr int64_t K = B / 4;
  if (N >= K) {
    const V W = V{} + Pixel;
    for (int64_t I = 0; I + K < N; I += K) __builtin_memcpy(P + I, &W, B);
    __builtin_memcpy(P + N - K, &W, B);
    return;
  }
  if constexpr (B > 16) {
    if (N >= 4) {
      typedef uint32_t V4 __attribute__((vector_size(16)));
      const V4 W = V4{} + Pixel;
      __builtin_memcpy(P, &W, 16);
      __builtin_memcpy(P + N - 4, &W, 16);
      return;
    }
  }
  if (N >= 2) {
    const uint64_t W = uint64_t{Pixel} << 32 | Pixel;
    __builtin_memcpy(P, &W, 8);
    __builtin_memcpy(P + N - 2, &W, 8);
    return;
  }
  *P = Pixel;
}

inline uint32_t* RowAt(const StoreTarget& T, int64_t Y) { return reinterpret_cast<uint32_t*>(T.Data + Y * T.Stride); }

template <int B>
[[gnu::always_inline]] inline void BoxBody(const StoreTarget& T, const Box& A, uint32_t Pixel) {
  for (uint32_t I = 0; I < T.ClipCount; ++I) {
    const Box D = Cut(A, T.Clip[I]);
    if (D.Empty()) continue;
    for (int64_t Y = D.T; Y < D.B; ++Y) Run<B>(RowAt(T, Y) + D.L, D.R - D.L, Pixel);
  }
}

// The run of N pixels from X on in stores of the plan: as Run<B> stores it.
void PlanRun(StorePlan& Plan, int64_t RowOffset, int64_t X, int64_t N) {
  const int64_t K = Plan.Bytes / 4;
  auto Add = [&](int Kind, int64_t At) { Plan.Offsets[Kind].push_back(RowOffset + 4 * At); };
  if (N >= K) {
    for (int64_t I = 0; I + K < N; I += K) Add(0, X + I);
    Add(0, X + N - K);
  } else if (K > 4 && N >= 4) {
    Add(1, X);
    Add(1, X + N - 4);
  } else if (N >= 2) {
    Add(2, X);
    Add(2, X + N - 2);
  } else {
    Add(3, X);
  }
}

void Compile(StorePlan& Plan, const SpanSet& S, int64_t Stride, int32_t Bytes) {
  Plan.Stride = Stride;
  Plan.Bytes = Bytes;
  for (int K = 0; K < 4; ++K) {
    Plan.Offsets[K].clear();
    Plan.RowStart[K].assign(1, 0);
  }
  for (int32_t Y = 0; Y < S.Rows; ++Y) {
    for (uint32_t I = S.RowStart[Y]; I < S.RowStart[Y + 1]; ++I)
      PlanRun(Plan, Y * Stride, S.Spans[I].X0, S.Spans[I].X1 - S.Spans[I].X0);
    for (int K = 0; K < 4; ++K) Plan.RowStart[K].push_back(static_cast<uint32_t>(Plan.Offsets[K].size()));
  }
}

template <int Bytes>
[[gnu::always_inline]] inline void Stores(uint8_t* Data, int64_t Base, const int64_t* From, const int64_t* To,
                                          uint32_t Pixel) {
  typedef uint32_t V __attribute__((vector_size(Bytes)));
  const V W = V{} + Pixel;
  for (; From != To; ++From) __builtin_memcpy(Data + (Base + *From), &W, Bytes);
}

// Rows Y0 to Y1 of the mask (mask coordinates), every span whole, from the plan.
template <int B>
[[gnu::always_inline]] inline void PlannedRows(const StorePlan& Plan, uint8_t* Data, int64_t Base, int64_t Y0,
                                               int64_t Y1, uint32_t Pixel) {
  auto Range = [&](int K, auto Store) {
    const std::vector<int64_t>& O = Plan.Offsets[K];
    if (O.empty()) return;
    const uint32_t* R = Plan.RowStart[K].data();
    Store(O.data() + R[Y0], O.data() + R[Y1]);
  };
  Range(0, [&](const int64_t* F, const int64_t* T) { Stores<B>(Data, Base, F, T, Pixel); });
  if constexpr (B > 16) Range(1, [&](const int64_t* F, const int64_t* T) { Stores<16>(Data, Base, F, T, Pixel); });
  Range(2, [&](const int64_t* F, const int64_t* T) { Stores<8>(Data, Base, F, T, Pixel); });
  Range(3, [&](const int64_t* F, const int64_t* T) { Stores<4>(Data, Base, F, T, Pixel); });
}

// The clip boxes come in bands, so each box takes the rows it holds and, within them,
// the spans cut to its columns; a box that holds every column of the mask takes its
// spans whole, from the plan of their stores.
template <int B>
[[gnu::always_inline]] inline void SpansBody(const StoreTarget& T, const SpanSet& S, int64_t OX, int64_t OY,
                                             uint32_t Pixel) {
  StorePlan* Plan = S.Plan;
  for (uint32_t I = 0; I < T.ClipCount; ++I) {
    const Box& C = T.Clip[I];
    const int64_t Y0 = std::max(C.T, OY), Y1 = std::min(C.B, OY + S.Rows);
    const int64_t L = C.L - OX, R = C.R - OX;  // the box's columns, in mask coordinates
    if (Y0 >= Y1 || R <= S.MinX || L >= S.MaxX) continue;
    const uint32_t* Start = S.RowStart + (Y0 - OY);
    if (L <= S.MinX && R >= S.MaxX) {
      if (Plan) {
        // The boxes below that hold every column too and follow without a gap (bands
        // of one box each) make one run of rows.
        int64_t End = Y1;
        while (I + 1 < T.ClipCount) {
          const Box& N = T.Clip[I + 1];
          if (N.T != End || N.L > OX + S.MinX || N.R < OX + S.MaxX || N.B <= N.T) break;
          End = std::min(N.B, OY + S.Rows);
          ++I;
          if (End == OY + S.Rows) break;
        }
        if (Plan->Stride != T.Stride || Plan->Bytes != B) Compile(*Plan, S, T.Stride, B);
        PlannedRows<B>(*Plan, T.Data, OY * T.Stride + OX * 4, Y0 - OY, End - OY, Pixel);
        continue;
      }
      for (int64_t Y = Y0; Y < Y1; ++Y, ++Start) {
        uint32_t* Row = RowAt(T, Y);  // the spans lie inside the image: OX + X0 >= 0
        for (const Span *Sp = S.Spans + Start[0], *End = S.Spans + Start[1]; Sp != End; ++Sp)
          Run<B>(Row + (OX + Sp->X0), Sp->X1 - Sp->X0, Pixel);
      }
      continue;
    }
    for (int64_t Y = Y0; Y < Y1; ++Y, ++Start) {
      uint32_t* Row = RowAt(T, Y);
      for (const Span *Sp = S.Spans + Start[0], *End = S.Spans + Start[1]; Sp != End; ++Sp) {
        const int64_t X0 = std::max<int64_t>(Sp->X0, L), X1 = std::min<int64_t>(Sp->X1, R);
        if (X0 < X1) Run<B>(Row + (OX + X0), X1 - X0, Pixel);
      }
    }
  }
}

void BoxNarrow(const StoreTarget& T, const Box& A, uint32_t Pixel) { BoxBody<16>(T, A, Pixel); }
void SpansNarrow(const StoreTarget& T, const SpanSet& S, int64_t OX, int64_t OY, uint32_t Pixel) {
  SpansBody<16>(T, S, OX, OY, Pixel);
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"))) void BoxWide(const StoreTarget& T, const Box& A, uint32_t Pixel) {
  BoxBody<32>(T, A, Pixel);
}
__attribute__((target("avx2"))) void SpansWide(const StoreTarget& T, const SpanSet& S, int64_t OX, int64_t OY,
                                               uint32_t Pixel) {
  SpansBody<32>(T, S, OX, OY, Pixel);
}
bool Wide = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
}();
bool WideAllowed = true;
bool HasWide() { return Wide && WideAllowed; }
#else
constexpr auto BoxWide = BoxNarrow;
constexpr auto SpansWide = SpansNarrow;
bool WideAllowed = true;
constexpr bool HasWide() { return false; }
#endif

}  // namespace

void AllowWideStores(bool Allowed) { WideAllowed = Allowed; }

void StoreBox(const StoreTarget& T, const Box& A, uint32_t Pixel) {
  if (HasWide())
    BoxWide(T, A, Pixel);
  else
    BoxNarrow(T, A, Pixel);
}

void StoreSpans(const StoreTarget& T, const SpanSet& S, int64_t OX, int64_t OY, uint32_t Pixel) {
  if (HasWide())
    SpansWide(T, S, OX, OY, Pixel);
  else
    SpansNarrow(T, S, OX, OY, Pixel);
}

}  // namespace platform::graphics
