#include "JpegBild.h"

#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE and size_t declared first
#include <jpeglib.h>

namespace {

struct Felhanterare
{
    jpeg_error_mgr pub;
    std::jmp_buf retur;
    int varningar = 0;
};

[[noreturn]] void felavslut(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<Felhanterare *>(cinfo->err)->retur, 1);
}

// Warnings (a premature end, corrupt data that libjpeg patches over) are
// counted, not printed: the picture is then treated as broken.
void meddelande(j_common_ptr cinfo, int niva)
{
    if (niva < 0)
        ++reinterpret_cast<Felhanterare *>(cinfo->err)->varningar;
}

void tyst(j_common_ptr) {}

// Everything with a non-trivial destructor lives outside the setjmp frame,
// so a longjmp skips nothing that needs cleaning up.
bool avkoda(jpeg_decompress_struct &cinfo, Felhanterare &fel, const QByteArray &bytes, QImage &bild)
{
    if (setjmp(fel.retur))
        return false;

    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char *>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&cinfo);

    const int w = int(cinfo.output_width);
    const int h = int(cinfo.output_height);
    if (w <= 0 || h <= 0 || w > 32768 || h > 32768)
        return false;
    bild = QImage(w, h, QImage::Format_RGB888);
    if (bild.isNull())
        return false;

    JSAMPLE *rad = cmyk ? (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                       JDIMENSION(w * 4), 1)[0]
                        : nullptr;
    while (cinfo.output_scanline < cinfo.output_height) {
        uchar *ut = bild.scanLine(int(cinfo.output_scanline));
        if (!cmyk) {
            JSAMPROW p = ut;
            jpeg_read_scanlines(&cinfo, &p, 1);
            continue;
        }
        JSAMPROW p = rad;
        jpeg_read_scanlines(&cinfo, &p, 1);
        // Adobe writes CMYK inverted, which is what JPEG files in the wild hold.
        for (int x = 0; x < w; ++x) {
            const int k = rad[4 * x + 3];
            for (int c = 0; c < 3; ++c)
                ut[3 * x + c] = uchar(rad[4 * x + c] * k / 255);
        }
    }
    jpeg_finish_decompress(&cinfo);
    return fel.varningar == 0;
}

} // namespace

QImage JpegBild(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return {};
    jpeg_decompress_struct cinfo{};
    Felhanterare fel;
    cinfo.err = jpeg_std_error(&fel.pub);
    fel.pub.error_exit = felavslut;
    fel.pub.emit_message = meddelande;
    fel.pub.output_message = tyst;

    QImage bild;
    const bool ok = avkoda(cinfo, fel, bytes, bild);
    jpeg_destroy_decompress(&cinfo);
    return ok ? bild : QImage();
}
