#pragma once

#include "platform/imaging/Image.h"

// The picture filters the app uses, as plain functions over Image. Each output covers the
// extent of its input picture (the first argument, or the background for source-atop) and has
// its channel count: RGBA when any input is RGBA, gray otherwise. Outside an image's extent the
// plane is transparent black, which is also what the blurs see beyond the edges.
namespace platform::ImageFilters {

// "CIMaximumCompositing", in place: the channel-wise maximum of `pixels`, whose top-left one lies
// at `origin` of the plane, and the background, so the background only ever brightens the
// picture. Only the overlap of the two extents is touched; a gray background is opaque.
void maximumCompositingInto(cv::Mat& pixels, cv::Point origin, const Image& background);

// "CIColorControls", with colour values c in [0, 1] and alpha kept as it is:
//   luma = 0.2125 R + 0.7154 G + 0.0721 B           (Rec. 709 weights)
//   c1   = luma + saturation x (c - luma)            (0: grey, 1: unchanged)
//   c2   = c1 + brightness
//   out  = (c2 - 0.5) x contrast + 0.5, saturated    (1: unchanged)
// so 0 / 0 / 1 gives the pure grey R = G = B = luma. Colours are taken as stored, which is
// exact for opaque pictures such as camera frames.
Image colorControls(const Image& image, double saturation, double brightness, double contrast);
// The same with saturation 0, as one gray channel: what the RGBA form repeats in R, G and B.
// The luma is rounded half up from its exact value.
Image grayControls(const Image& image, double brightness, double contrast);
// The same from RGBA pixels into `grey`, whose buffer is reused (or written in place, when it is
// a view) when it has the right size.
void grayControlsInto(const cv::Mat& rgba, double brightness, double contrast, cv::Mat& grey);

// "CIGaussianBlur": a Gaussian of standard deviation `radius` pixels, on 2 ceil(3 radius) + 1
// taps each way. Light spreading beyond the extent is lost and the plane beyond it is black,
// so a picture that must keep its halo carries the margin gaussianBlurReach() in its extent.
Image gaussianBlur(const Image& image, double radius);
// How many pixels the blur of that radius reaches on each side.
int gaussianBlurReach(double radius);

// "CIBloom": a glow around the bright areas, per colour channel c in [0, 1]:
//   source = max(c - 0.3, 0) / 0.7                   (only what is brighter than dim grey)
//   halo   = a Gaussian of standard deviation `radius` (reaching 4 radius), black beyond
//            the extent; computed on a coarser grid when the radius allows (BloomFilter)
//   glow   = 1 - exp(-0.4 x intensity x halo)        (saturates smoothly: never above 1)
//   out    = c + glow x (1 - c)                      (a screen blend: never darker, never
//                                                     past white)
// Alpha is kept. Radius 10 spreads the halo about 30 pixels; intensity 10 makes a ghost and a
// lamp shine while a dim room keeps its contrast. A chain that blooms every frame keeps a
// BloomFilter instead, which reuses its buffers.
Image bloom(const Image& image, double radius, double intensity);

// "CISourceAtopCompositing": the overlay `image` laid over `background`, kept only where the
// background is. Premultiplied, per channel: R = S x Da + D x (1 - Sa), alpha = Da.
Image sourceAtopCompositing(const Image& image, const Image& background);

}  // namespace platform::ImageFilters
