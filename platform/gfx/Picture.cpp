// PNG through libpng's simplified interface, JPEG through libjpeg(-turbo), DDS through our own
// reader, all to 32-bit ARGB.
#include "platform/gfx/Picture.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "platform/Files.h"
#include "platform/gfx/DdsImage.h"

namespace platform::gfx {

namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// The ranges are tested before the product, and in 64 bits, so a full 32-bit PNG size cannot wrap
// into range. 8192 x 8192 is exactly the pixel limit and passes; 8193 x 8192 does not.
bool SaneSize(std::int64_t width, std::int64_t height)
{
    return width > 0 && height > 0 && width <= 65535 && height <= 65535 &&
           width * height <= kMaxPicturePixels;
}

std::uint32_t BigEndian32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

bool IsPng(std::span<const std::uint8_t> bytes)
{
    return bytes.size() >= 8 && std::memcmp(bytes.data(), kPngSignature, 8) == 0;
}

bool IsJpeg(std::span<const std::uint8_t> bytes)
{
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

// The IHDR chunk must follow the signature: its width and height are the picture's.
std::optional<PictureInfo> PngInfo(std::span<const std::uint8_t> head)
{
    // 24 bytes cover the signature (8), the chunk length (4), the chunk type at 12 and the two
    // sizes at 16 and 20, so the reads below stay in bounds.
    if (head.size() < 24 || std::memcmp(head.data() + 12, "IHDR", 4) != 0)
        return std::nullopt;
    const std::uint32_t width = BigEndian32(head.data() + 16);
    const std::uint32_t height = BigEndian32(head.data() + 20);
    if (!SaneSize(width, height))
        return std::nullopt;
    return PictureInfo{static_cast<int>(width), static_cast<int>(height)};
}

// 0xC4, 0xC8 and 0xCC lie inside the start-of-frame range but mark Huffman tables, a reserved
// extension and arithmetic-coding settings, which hold no picture size.
bool IsStartOfFrame(std::uint8_t marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Walks the JPEG segments up to the first start-of-frame. read(offset, count, out) fills out
// with up to count bytes at offset and returns how many it gave.
template <class Reader> std::optional<PictureInfo> JpegInfo(Reader read)
{
    std::uint8_t buf[9];
    std::uint64_t pos = 2;
    // The bound counts fill bytes as well as segments, so a long run of 0xFF ends the walk with no
    // result.
    for (int segments = 0; segments < 100000; ++segments) {
        if (read(pos, 4, buf) < 4)
            return std::nullopt;
        if (buf[0] != 0xFF)
            return std::nullopt;
        const std::uint8_t marker = buf[1];
        if (marker == 0xFF) { // fill byte
            ++pos;
            continue;
        }
        // These markers stand alone without a length field; taking the next two bytes as a length
        // would send the walk astray.
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            pos += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA)
            return std::nullopt;
        // The length counts its own two bytes but not the marker, hence the minimum of 2 and the
        // step of 2 + length: a segment at 2 with length 16 puts the next one at 20.
        const unsigned length = unsigned(buf[2]) << 8 | buf[3];
        if (length < 2)
            return std::nullopt;
        if (IsStartOfFrame(marker)) {
            // Overwrites buf with the frame header: one byte of sample precision, then height
            // before width. 08 02 58 03 20 is 600 high and 800 wide.
            if (read(pos + 4, 5, buf) < 5)
                return std::nullopt;
            const int height = buf[1] << 8 | buf[2];
            const int width = buf[3] << 8 | buf[4];
            if (!SaneSize(width, height))
                return std::nullopt;
            return PictureInfo{width, height};
        }
        pos += 2 + length;
    }
    return std::nullopt;
}

std::optional<Picture> DecodePng(std::span<const std::uint8_t> bytes)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return std::nullopt;
    // Between the begin and finish calls libpng holds state behind the image, so leaving here has
    // to free it.
    if (!SaneSize(image.width, image.height)) {
        png_image_free(&image);
        return std::nullopt;
    }
    // Bytes B, G, R, A in memory are one little-endian ARGB word.
    image.format = PNG_FORMAT_BGRA;
    Picture picture;
    picture.width = picture.pixelWidth = static_cast<int>(image.width);
    picture.height = picture.pixelHeight = static_cast<int>(image.height);
    picture.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    // A row stride of 0 means tightly packed rows, which is how the pixel vector was sized.
    if (!png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return picture;
}

struct JpegError
{
    // Has to stay the first member: libjpeg hands back a pointer to it, and JpegErrorExit casts
    // that to the whole JpegError.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg requires that this handler does not return. The jump lands at DecodeJpeg's setjmp, which
// cleans up and reports no picture.
void JpegErrorExit(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

// Warnings end here without a jump, so data libjpeg can recover from still yields a picture and
// prints nothing.
void JpegSilence(j_common_ptr, int) {}

// No object with a destructor lives between setjmp and the decoder's calls: only the picture,
// which is constructed before and outlives the jump.
std::optional<Picture> DecodeJpeg(std::span<const std::uint8_t> bytes, Picture& picture)
{
    jpeg_decompress_struct info;
    JpegError error;
    // Fills in the default handlers, so the two overrides must follow it. The manager must be in
    // place before the decompressor is created, since creation can already report an error.
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JpegErrorExit;
    error.manager.emit_message = JpegSilence;
    // Gives 0 when first passed and 1 when JpegErrorExit jumps back. The picture may be half
    // filled by then; DecodePicture drops it.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return std::nullopt;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || !SaneSize(info.image_width, info.image_height)) {
        jpeg_destroy_decompress(&info);
        return std::nullopt;
    }
    // Has to come after the header is read, which sets the default, and before decompression
    // starts. It gives the same byte order as the PNG path, with opaque alpha.
    info.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&info);
    picture.width = picture.pixelWidth = static_cast<int>(info.output_width);
    picture.height = picture.pixelHeight = static_cast<int>(info.output_height);
    picture.pixels.resize(static_cast<std::size_t>(info.output_width) * info.output_height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(picture.pixels.data() +
                                                  std::size_t(info.output_scanline) * info.output_width);
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    // The picture is a reference parameter, so without the move the whole pixel vector would be
    // copied.
    return std::move(picture);
}

// The size of a DDS file's picture, when the file holds all it claims.
std::optional<PictureInfo> DdsPictureInfo(std::span<const std::uint8_t> header, std::uint64_t fileSize)
{
    const std::optional<DdsInfo> info = ReadDdsInfo(header, fileSize);
    if (!info || !SaneSize(info->width, info->height))
        return std::nullopt;
    return PictureInfo{info->width, info->height};
}

std::optional<Picture> DecodeDdsPicture(std::span<const std::uint8_t> bytes)
{
    std::optional<DdsImage> image = DecodeDds(bytes, 1);
    if (!image || !SaneSize(image->levels[0].width, image->levels[0].height))
        return std::nullopt;
    Picture picture;
    picture.width = picture.pixelWidth = image->levels[0].width;
    picture.height = picture.pixelHeight = image->levels[0].height;
    picture.pixels = std::move(image->levels[0].pixels);
    return picture;
}

} // namespace

std::optional<PictureInfo> ReadPictureInfo(std::span<const std::uint8_t> bytes)
{
    if (IsDds(bytes))
        return DdsPictureInfo(bytes, bytes.size());
    if (IsPng(bytes))
        return PngInfo(bytes);
    if (IsJpeg(bytes))
        return JpegInfo([&](std::uint64_t offset, std::size_t count, std::uint8_t* out) -> std::size_t {
            // Also keeps the subtraction below from wrapping. A short count tells JpegInfo that
            // the data ended: asking for 4 bytes at offset 8 of 10 gives 2, hence no size.
            if (offset >= bytes.size())
                return 0;
            const std::size_t n = std::min<std::uint64_t>(count, bytes.size() - offset);
            std::memcpy(out, bytes.data() + offset, n);
            return n;
        });
    return std::nullopt;
}

std::optional<PictureInfo> ReadPictureInfo(const std::filesystem::path& path)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(OpenForReading(path), std::fclose);
    if (!file)
        return std::nullopt;
    std::uint8_t head[kDdsHeaderBytes];
    const std::size_t got = std::fread(head, 1, sizeof head, file.get());
    const std::span<const std::uint8_t> start(head, got);
    if (IsDds(start)) {
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(path, error);
        return error ? std::nullopt : DdsPictureInfo(start, size);
    }
    if (IsPng(start))
        return PngInfo(start);
    if (!IsJpeg(start))
        return std::nullopt;
    // Metadata can push the frame header far beyond the bytes in head, so this reader seeks in the
    // file instead.
    return JpegInfo([&](std::uint64_t offset, std::size_t count, std::uint8_t* out) -> std::size_t {
        if (offset > std::uint64_t(std::numeric_limits<long>::max()) ||
            std::fseek(file.get(), static_cast<long>(offset), SEEK_SET) != 0)
            return 0;
        return std::fread(out, 1, count, file.get());
    });
}

std::vector<std::uint32_t> ScalePixels(std::span<const std::uint32_t> pixels, int width, int height,
                                       int newWidth, int newHeight)
{
    std::vector<std::uint32_t> out(static_cast<std::size_t>(newWidth) * newHeight);
    for (int ty = 0; ty < newHeight; ++ty) {
        // Neighbouring target rows share a boundary, so shrinking uses each source row once: 5
        // rows to 2 gives rows 0-1 and 2-4. The max below matters when enlarging, where the range
        // could be empty.
        const int y0 = static_cast<int>(std::int64_t(ty) * height / newHeight);
        const int y1 = std::max(y0 + 1, static_cast<int>(std::int64_t(ty + 1) * height / newHeight));
        for (int tx = 0; tx < newWidth; ++tx) {
            const int x0 = static_cast<int>(std::int64_t(tx) * width / newWidth);
            const int x1 = std::max(x0 + 1, static_cast<int>(std::int64_t(tx + 1) * width / newWidth));
            // 64 bits, since one target pixel may average a picture at the size limit: 67,108,864
            // x 255 does not fit in 32.
            std::uint64_t sum[4] = {};
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const std::uint32_t p = pixels[std::size_t(y) * width + x];
                    for (int c = 0; c < 4; ++c)
                        sum[c] += (p >> (8 * c)) & 0xFF;
                }
            const std::uint64_t n = std::uint64_t(y1 - y0) * (x1 - x0);
            std::uint32_t p = 0;
            // Adding n / 2 rounds to nearest: a sum of 7 over 4 pixels gives (7 + 2) / 4 = 2.
            // Alpha is averaged like the colours and does not weight them.
            for (int c = 0; c < 4; ++c)
                p |= static_cast<std::uint32_t>((sum[c] + n / 2) / n) << (8 * c);
            out[std::size_t(ty) * newWidth + tx] = p;
        }
    }
    return out;
}

std::optional<Picture> DecodePicture(std::span<const std::uint8_t> bytes, int maxWidth, int maxHeight)
{
    std::optional<Picture> picture;
    if (IsDds(bytes)) {
        picture = DecodeDdsPicture(bytes);
    } else if (IsPng(bytes)) {
        picture = DecodePng(bytes);
    } else if (IsJpeg(bytes)) {
        Picture decoded;
        picture = DecodeJpeg(bytes, decoded);
    }
    if (!picture)
        return std::nullopt;
    // Each side is limited separately, so the proportions can change: 4000 x 1000 with limits of
    // 1024 becomes 1024 x 1000. A limit of zero or less counts as 1.
    const int w = std::min(picture->width, std::max(1, maxWidth));
    const int h = std::min(picture->height, std::max(1, maxHeight));
    if (w != picture->width || h != picture->height) {
        picture->pixels = ScalePixels(picture->pixels, picture->width, picture->height, w, h);
        picture->pixelWidth = w;
        picture->pixelHeight = h;
    }
    return picture;
}

std::optional<Picture> LoadPicture(const std::filesystem::path& path, int maxWidth, int maxHeight)
{
    // Refuse absurd headers before the whole file is read.
    if (!ReadPictureInfo(path))
        return std::nullopt;
    const auto bytes = ReadWholeFile(path);
    if (!bytes)
        return std::nullopt;
    return DecodePicture(*bytes, maxWidth, maxHeight);
}

bool WritePng(const std::filesystem::path& path, int width, int height, std::span<const std::uint32_t> pixels)
{
    if (!SaneSize(width, height) || pixels.size() < std::size_t(width) * height)
        return false;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_BGRA;
    // Encoded in memory and written in one piece, so that whoever waits for the file (a test that
    // asked for a screenshot) never reads half a picture.
    png_alloc_size_t size = 0;
    // Without a buffer the call just reports in size how many bytes are needed; the second call
    // encodes and sets size to what it wrote.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr))
        return false;
    std::vector<std::uint8_t> bytes(size);
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr))
        return false;
    bytes.resize(size);
    return WriteWholeFileAtomically(path, bytes);
}

} // namespace platform::gfx
