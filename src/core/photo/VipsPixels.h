#pragma once

#include <vips/vips.h>

#include <atomic>
#include <optional>

#include "RgbImage.h"

namespace fotodesk {

// Owns one reference to a libvips image.
class VipsImageRef {
public:
    VipsImageRef() = default;
    explicit VipsImageRef(VipsImage* image) : image_(image) {}
    ~VipsImageRef() { reset(); }
    VipsImageRef(const VipsImageRef&) = delete;
    VipsImageRef& operator=(const VipsImageRef&) = delete;
    VipsImageRef(VipsImageRef&& other) noexcept : image_(other.image_) { other.image_ = nullptr; }
    VipsImageRef& operator=(VipsImageRef&& other) noexcept {
        if (this != &other) {
            reset();
            image_ = other.image_;
            other.image_ = nullptr;
        }
        return *this;
    }

    VipsImage* get() const { return image_; }
    VipsImage** out() {
        reset();
        return &image_;
    }
    void reset() {
        if (image_ != nullptr) {
            g_object_unref(image_);
            image_ = nullptr;
        }
    }
    // Replaces the image by the result of a step; false (and the error cleared) when it failed.
    template <typename Step>
    bool apply(Step step) {
        VipsImage* next = nullptr;
        if (step(image_, &next) != 0 || next == nullptr) {
            vips_error_clear();
            return false;
        }
        reset();
        image_ = next;
        return true;
    }

private:
    VipsImage* image_ = nullptr;
};

// The image as 8-bit sRGB with three bands, transparency laid on white, computed into memory.
// A set stop flag cuts the computation short and gives nothing.
std::optional<RgbImage> ToRgbImage(VipsImageRef& image, const std::atomic<bool>* stop);

// The same for a small image (a thumbnail), computed on the calling thread: for a picture of
// a few thousand pixels, a libvips pipeline and its threads cost far more than the pixels.
std::optional<RgbImage> SmallImageToRgb(VipsImageRef& image);

// A libvips image holding its own copy of the pixels; empty when the picture has none.
VipsImageRef ToVipsImage(const RgbImage& picture);

// The picture stretched to exactly width x height.
std::optional<RgbImage> StretchRgbImage(const RgbImage& picture, int width, int height);

}  // namespace fotodesk
