#include "sim/FactoryImages.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

namespace {

struct Field {
    std::size_t offset;
    std::vector<std::uint8_t> bytes;
};

std::vector<std::uint8_t> text8(std::string_view name)
{
    std::vector<std::uint8_t> bytes(8, 0);
    std::copy_n(name.begin(), std::min<std::size_t>(name.size(), 8), bytes.begin());
    return bytes;
}

// Bytes the program does not interpret hold a pattern rather than zeros, so that a tool which
// fails to carry them from read to write is caught.
std::vector<std::uint8_t> image(std::size_t size, std::uint8_t seed, std::initializer_list<Field> fields)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 37);
    for (const Field& field : fields) std::copy(field.bytes.begin(), field.bytes.end(), bytes.begin() + field.offset);
    return bytes;
}

std::vector<FactoryImage> makeImages()
{
    std::vector<FactoryImage> images;

    // Kind 850: 2021/3/15, firmware V030102; PPM 500~2500 us, travel 128, no neutral offset,
    // damping 200 and PWM 230 (set 3: 210) in all tuning sets, sensitivity High, overload on
    // (60 % after 1.4 s, 40 % after 5.0 s, 28.6 % after 10.4 s), keep position on signal loss.
    images.push_back({850, VersionBytes{0x03, 0x03, 0x01, 0x02}, VersionBytes{0x03, 0x03, 0x01, 0x02},
                      {{0x0000,
                        image(95, 0x11,
                              {{0, {0x3B, 0xD0, 0x0B, 0xF6}},
                               {4, {128, 128, 128}},
                               {8, {0x01, 0x2C, 0x00, 0xC8}},
                               {12, {0x20}},
                               {15, {210}},
                               {17, {230, 230, 230}},
                               {20, {10, 11, 12, 13}},
                               {25, {0x01, 0x2C, 0x01, 0x2D, 0x01, 0x2E}},
                               {37, {0xC0, 0x00, 0x00, 0xC8, 0x00, 0xC8, 0x00, 0xC8}},
                               {48, {15, 3, 21}},
                               {53, {153, 14, 102, 49, 73, 102}},
                               {64, text8("SV*850HV")}}),
                        true}},
                      std::nullopt});

    // Kind 855: 2021/6/1, firmware V020100; PWM 200, not inverted, ProPTL 4.5 s (not the editor's
    // start position, so that showing it changes the bar and its caption).
    images.push_back({855, VersionBytes{0x04, 0x02, 0x01, 0x00}, VersionBytes{0x04, 0x02, 0x01, 0x00},
                      {{0x0000,
                        image(95, 0x23, {{18, {200}}, {37, {0x00}}, {48, {1, 6, 21}}, {54, {45}}, {64, text8("SV855")}}),
                        true}},
                      std::nullopt});

    // Kind 760: 2020/9/20, firmware V010103; the program does not interpret its block.
    images.push_back({760, VersionBytes{0x02, 0x01, 0x01, 0x03}, VersionBytes{0x02, 0x01, 0x01, 0x03},
                      {{0x0000, image(95, 0x35, {{48, {20, 9, 20}}, {64, text8("SV760")}}), true}},
                      std::nullopt});

    // Kind 438: known only to the alternate query. Identity 2021/3/15 (packed 0x2A6F), firmware
    // V0102. Parameters: damping 40, sensitivity High, PWM 230, travel 200, soft start off,
    // overload 60 % / 1.5 s, 40 % / 5.0 s, 28.6 % / 19.6 s, keep position on signal loss.
    images.push_back({438, std::nullopt, VersionBytes{0xA5, 0x01, 0x00, 0x00},
                      {{0x55AA, image(13, 0x47, {{0, text8("SV438")}, {8, {0x2A, 0x6F, 1, 2}}}), false},
                       {0x55A7,
                        image(22, 0x59,
                              {{1, {40, 28}},
                               {6, {230}},
                               {8, {200, 200, 255}},
                               {12, {153, 19, 102, 65, 73, 254}},
                               {20, {0x20}}}),
                        false}},
                      WriteImageRule{0x55A9, 0x55A7, 0xA9, 21}});

    return images;
}

}  // namespace

const FactoryImage* factoryImage(std::int32_t kind)
{
    static const std::vector<FactoryImage> images = makeImages();
    const auto it = std::find_if(images.begin(), images.end(), [kind](const FactoryImage& i) { return i.kind == kind; });
    return it == images.end() ? nullptr : &*it;
}
