/*
 * Moves pictures between libvips images and RgbImage buffers of packed 8-bit RGB. ToRgbImage
 * normalises an image through a chain of VipsImageRef::apply steps (sRGB, uchar, alpha flattened
 * onto white, three bands) and renders it to memory, optionally watching a stop flag through the
 * image's eval signal. SmallImageToRgb does the same conversion by hand for simple images and
 * hands the rest to ToRgbImage. ToVipsImage goes the other way, and StretchRgbImage resizes,
 * averaging areas when both sides shrink and using vips_thumbnail_image otherwise.
 */
#include "VipsPixels.h"

#include <algorithm>
#include <vector>

namespace fotodesk {

namespace {

// Eval handler: libvips calls it while computing, and setting kill makes the pending write to
// memory fail, so ToRgbImage returns nothing.
void KillWhenStopped(VipsImage* image, VipsProgress*, void* stop) {
    if (static_cast<const std::atomic<bool>*>(stop)->load()) {
        vips_image_set_kill(image, TRUE);
    }
}

}  // namespace

std::optional<RgbImage> ToRgbImage(VipsImageRef& image, const std::atomic<bool>* stop) {
    // The result of this step is not checked; when it fails, the image keeps its old
    // interpretation and the later steps still run on it.
    if (vips_image_get_interpretation(image.get()) != VIPS_INTERPRETATION_sRGB) {
        image.apply([](VipsImage* in, VipsImage** out) {
            return vips_colourspace(in, out, VIPS_INTERPRETATION_sRGB, nullptr);
        });
    }
    // The cast runs only for a format other than uchar, and a failed cast ends the conversion.
    if (vips_image_get_format(image.get()) != VIPS_FORMAT_UCHAR &&
        !image.apply(
            [](VipsImage* in, VipsImage** out) { return vips_cast_uchar(in, out, nullptr); })) {
        return std::nullopt;
    }
    if (vips_image_hasalpha(image.get())) {
        if (!image.apply([](VipsImage* in, VipsImage** out) {
                // A one-element background of 255 lays transparent areas on white; the array is
                // released after the call whether the flatten succeeded or not.
                VipsArrayDouble* white = vips_array_double_newv(1, 255.0);
                const int result = vips_flatten(in, out, "background", white, nullptr);
                vips_area_unref(VIPS_AREA(white));
                return result;
            })) {
            return std::nullopt;
        }
    }
    const int bands = vips_image_get_bands(image.get());
    // Band 0 is joined with itself three times so a grey picture becomes R = G = B; the local
    // reference to grey is dropped after the join in both outcomes.
    if (bands == 1 || bands == 2) {
        if (!image.apply([](VipsImage* in, VipsImage** out) {
                VipsImage* grey = nullptr;
                if (vips_extract_band(in, &grey, 0, nullptr) != 0) {
                    return -1;
                }
                VipsImage* three[3] = {grey, grey, grey};
                const int result = vips_bandjoin(three, out, 3, nullptr);
                g_object_unref(grey);
                return result;
            })) {
            return std::nullopt;
        }
    } else if (bands > 3) {
        if (!image.apply([](VipsImage* in, VipsImage** out) {
                return vips_extract_band(in, out, 0, "n", 3, nullptr);
            })) {
            return std::nullopt;
        }
    }
    // Progress reporting must be on for eval to be emitted; the flag is passed as the handler's
    // user data, so it has to outlive the write below.
    if (stop != nullptr) {
        vips_image_set_progress(image.get(), TRUE);
        g_signal_connect(image.get(), "eval", G_CALLBACK(KillWhenStopped),
                         const_cast<std::atomic<bool>*>(stop));
    }
    size_t size = 0;
    // Computes the whole pipeline now; a failure, a kill included, clears the libvips error and
    // gives nothing.
    void* memory = vips_image_write_to_memory(image.get(), &size);
    if (memory == nullptr) {
        vips_error_clear();
        return std::nullopt;
    }
    RgbImage rgb;
    rgb.width = vips_image_get_width(image.get());
    rgb.height = vips_image_get_height(image.get());
    const auto* bytes = static_cast<const std::uint8_t*>(memory);
    // Pixels are copied only when the buffer holds exactly width*height*3 bytes (a 100 x 90
    // picture needs 27000) and the flag is not set; otherwise pixels stay empty, and after the
    // buffer is freed the function gives nothing.
    if (size == size_t(rgb.width) * size_t(rgb.height) * 3 && !(stop && stop->load())) {
        rgb.pixels.assign(bytes, bytes + size);
    }
    g_free(memory);
    if (rgb.pixels.empty()) {
        return std::nullopt;
    }
    return rgb;
}

std::optional<RgbImage> SmallImageToRgb(VipsImageRef& image) {
    VipsImage* in = image.get();
    const int bands = vips_image_get_bands(in);
    // Only uncoded uchar images of one to four bands that are not CMYK take the hand path;
    // anything else, e.g. a 16-bit image, goes through ToRgbImage without a stop flag.
    if (vips_image_get_format(in) != VIPS_FORMAT_UCHAR || in->Coding != VIPS_CODING_NONE ||
        bands < 1 || bands > 4 || vips_image_get_interpretation(in) == VIPS_INTERPRETATION_CMYK) {
        return ToRgbImage(image, nullptr);
    }
    // A region over the whole image; preparing it computes every pixel on this thread.
    VipsRegion* region = vips_region_new(in);
    VipsRect all{0, 0, vips_image_get_width(in), vips_image_get_height(in)};
    if (region == nullptr || vips_region_prepare(region, &all) != 0) {
        vips_error_clear();
        if (region != nullptr) {
            g_object_unref(region);
        }
        return std::nullopt;
    }
    RgbImage rgb;
    rgb.width = all.width;
    rgb.height = all.height;
    rgb.pixels.resize(size_t(all.width) * all.height * 3);
    // Two and four bands are read as colour plus alpha in the last band; one and two bands as
    // grey, copied into all three channels.
    const bool alpha = bands == 2 || bands == 4;
    const int colours = alpha ? bands - 1 : bands;
    for (int y = 0; y < all.height; ++y) {
        const VipsPel* p = VIPS_REGION_ADDR(region, 0, y);
        std::uint8_t* out = rgb.pixel(0, y);
        for (int x = 0; x < all.width; ++x, p += bands, out += 3) {
            for (int c = 0; c < 3; ++c) {
                // With value 0 and alpha 128 the blend gives (0 + 255*127 + 127) / 255 = 127; the
                // +127 rounds to nearest.
                const int value = p[colours == 1 ? 0 : c];
                // Transparency is laid on white, as the decoder does for photos.
                out[c] = alpha
                             ? std::uint8_t(
                                   (value * p[bands - 1] + 255 * (255 - p[bands - 1]) + 127) / 255)
                             : std::uint8_t(value);
            }
        }
    }
    g_object_unref(region);
    return rgb;
}

VipsImageRef ToVipsImage(const RgbImage& picture) {
    // A buffer whose size disagrees with width*height*3 gives an empty reference, so the copy
    // reads exactly the bytes the dimensions describe.
    if (picture.empty() ||
        picture.pixels.size() != size_t(picture.width) * size_t(picture.height) * 3) {
        return VipsImageRef();
    }
    VipsImageRef image(vips_image_new_from_memory_copy(picture.pixels.data(), picture.pixels.size(),
                                                       picture.width, picture.height, 3,
                                                       VIPS_FORMAT_UCHAR));
    if (image.get() == nullptr) {
        vips_error_clear();
        return image;
    }
    // Marked as sRGB so that the conversion to RGB leaves it as it is.
    if (!image.apply([](VipsImage* in, VipsImage** out) {
            return vips_copy(in, out, "interpretation", VIPS_INTERPRETATION_sRGB, nullptr);
        })) {
        // A failed retagging also gives an empty reference, as an empty picture does.
        image.reset();
    }
    return image;
}

namespace {

// The source interval [from, to) of one target pixel, as the source pixels it covers with
// the share of each.
struct Footprint {
    // Index of the first source pixel covered; weights[k] belongs to source pixel first + k.
    int first = 0;
    std::vector<float> weights;
};

// Each weight is the covered length divided by scale, so a target pixel's weights sum to 1.
// Example: source 5, target 2, scale 2.5: pixel 0 covers [0, 2.5) with weights 0.4, 0.4, 0.2 from
// first 0; pixel 1 covers [2.5, 5) with 0.2, 0.4, 0.4 from first 2.
std::vector<Footprint> Footprints(int source, int target) {
    std::vector<Footprint> footprints(static_cast<size_t>(target));
    const double scale = double(source) / target;
    for (int i = 0; i < target; ++i) {
        const double from = i * scale;
        // Clamped to source so that rounding in (i + 1) * scale cannot reach past the last pixel.
        const double to = std::min(double(source), (i + 1) * scale);
        Footprint& f = footprints[size_t(i)];
        f.first = int(from);
        for (int s = f.first; s < source && s < to; ++s) {
            const double covered = std::min(to, s + 1.0) - std::max(from, double(s));
            f.weights.push_back(float(covered / scale));
        }
    }
    return footprints;
}

// Shrinks by averaging the area each target pixel covers: for the small pictures of the
// thumbnail list this is both sharp and far cheaper than setting up a libvips pipeline.
RgbImage ShrinkByArea(const RgbImage& picture, int width, int height) {
    const std::vector<Footprint> columns = Footprints(picture.width, width);
    const std::vector<Footprint> rows = Footprints(picture.height, height);
    // Columns first, into a float image of the target width and the source height.
    std::vector<float> narrow(size_t(width) * picture.height * 3);
    for (int y = 0; y < picture.height; ++y) {
        const std::uint8_t* in = picture.pixel(0, y);
        float* out = &narrow[size_t(y) * width * 3];
        for (int x = 0; x < width; ++x) {
            const Footprint& f = columns[size_t(x)];
            float sum[3] = {0, 0, 0};
            for (size_t k = 0; k < f.weights.size(); ++k) {
                const std::uint8_t* p = in + (size_t(f.first) + k) * 3;
                for (int c = 0; c < 3; ++c) {
                    sum[c] += f.weights[k] * p[c];
                }
            }
            std::copy(sum, sum + 3, out + size_t(x) * 3);
        }
    }
    RgbImage shrunk;
    shrunk.width = width;
    shrunk.height = height;
    shrunk.pixels.resize(size_t(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        const Footprint& f = rows[size_t(y)];
        // x counts bytes, not pixels: each channel of the row is filtered on its own with the same
        // row weights.
        for (int x = 0; x < width * 3; ++x) {
            float sum = 0;
            for (size_t k = 0; k < f.weights.size(); ++k) {
                sum += f.weights[k] * narrow[(size_t(f.first) + k) * width * 3 + size_t(x)];
            }
            // Adding 0.5 before the cast rounds to nearest, and the clamp keeps float error from
            // wrapping past 255.
            shrunk.pixels[size_t(y) * width * 3 + size_t(x)] =
                std::uint8_t(std::clamp(sum + 0.5f, 0.0f, 255.0f));
        }
    }
    return shrunk;
}

}  // namespace

std::optional<RgbImage> StretchRgbImage(const RgbImage& picture, int width, int height) {
    if (width <= 0 || height <= 0 || picture.empty() ||
        picture.pixels.size() != size_t(picture.width) * size_t(picture.height) * 3) {
        return std::nullopt;
    }
    // Area averaging only shrinks; if either side grows, e.g. 200 x 50 to 100 x 90, libvips
    // stretches the whole picture.
    if (width <= picture.width && height <= picture.height) {
        return ShrinkByArea(picture, width, height);
    }
    VipsImageRef image = ToVipsImage(picture);
    if (image.get() == nullptr) {
        return std::nullopt;
    }
    if (!image.apply([&](VipsImage* in, VipsImage** out) {
            // VIPS_SIZE_FORCE scales each axis on its own instead of keeping the aspect ratio.
            return vips_thumbnail_image(in, out, width, "height", height, "size", VIPS_SIZE_FORCE,
                                        nullptr);
        })) {
        return std::nullopt;
    }
    // No stop flag is passed, so this conversion cannot be cut short.
    return ToRgbImage(image, nullptr);
}

}  // namespace fotodesk
