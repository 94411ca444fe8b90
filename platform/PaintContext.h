// What a paint hands its controls and their canvases: the context of the window's image.
//
// Where the canvas draws through Cairo (the Linux build) this is Cairo's context, on
// which code of its own may draw through TCanvas::Handle(). Where the canvas draws every
// shape itself (the Windows build, which has no Cairo, and a Linux build configured with
// DRAGRESIZE_OWN_RASTER) it is the paint surface, opaque to code outside the canvas, and
// DRAGRESIZE_OWN_RASTER is defined.
#pragma once

#if defined(_WIN32) && !defined(DRAGRESIZE_OWN_RASTER)
#define DRAGRESIZE_OWN_RASTER 1
#endif

#ifdef DRAGRESIZE_OWN_RASTER
namespace platform {
class TPaintSurface;
using TPaintContext = TPaintSurface;
}  // namespace platform
#else
typedef struct _cairo cairo_t;
namespace platform {
using TPaintContext = cairo_t;
}  // namespace platform
#endif
