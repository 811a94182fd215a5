/*
 * Checks how cover art is read from files, encoded, cropped, resized and shown in the inspector.
 * The CoverFile tests call the sx::ui functions directly, while the CoverCommands tests drive an
 * Inspector and its main component as a user would. In the latter, the picture is read from the
 * selected track and the result goes to the marked tracks, or to the selected one when none is
 * marked. Outcomes are read back from the tracks' sheets, the status text and the size of the undo
 * stack, so the order of calls within a test matters: later checks count the steps left by earlier
 * ones.
 */
#include "InspHarness.h"

#include "ui/insp/CoverImage.h"
#include "ui/main/Main.h"

namespace
{

using sxtest::Inspector;

// Copies one byte from the address of each int, which is its low byte on a little-endian machine:
// 0x89 becomes the single byte 0x89. Values must therefore lie between 0 and 255.
juce::MemoryBlock bytesOf (std::initializer_list<int> values)
{
    juce::MemoryBlock block;
    for (auto v : values)
        block.append (&v, 1);
    return block;
}

// A valid 1 x 1 GIF, which the framework decodes too.
juce::MemoryBlock gifBytes()
{
    return bytesOf ({0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0xff, 0xff,
                     0xff, 0x00, 0x00, 0x00, 0x21, 0xf9, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00,
                     0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3b});
}

// Gives an invalid image, of width 0, when the bytes can't be decoded, so a size check on the
// result also proves that the cover is readable.
juce::Image decode (const sx::CoverArt& cover)
{
    return juce::ImageFileFormat::loadFrom (cover.data.getData(), cover.data.getSize());
}

sx::CoverArt jpegCover (int width, int height)
{
    juce::Image image (juce::Image::RGB, width, height, true);
    image.clear (image.getBounds(), juce::Colours::teal);
    return sx::ui::encodeCoverJpeg (image);
}

// A small JPEG whose frame header claims width x height pixels.
sx::CoverArt claimingJpeg (int width, int height)
{
    // Starts from a real 40 x 40 JPEG, so everything except the claimed size is well formed.
    auto cover = sxtest::jpegCover (40, 40);
    auto* bytes = static_cast<juce::uint8*> (cover.data.getData());
    // Starts after the two-byte start-of-image marker and stops early enough that the writes up to
    // i + 8 stay inside the block. If the marker isn't found, the cover goes back unchanged, still
    // 40 x 40.
    for (size_t i = 2; i + 9 < cover.data.getSize(); ++i)
        if (bytes[i] == 0xff && bytes[i + 1] == 0xc0)
        {
            // After the 0xff 0xc0 marker come a two-byte length and one byte of precision, then
            // height and width, high byte first. A height of 20000 is 0x4e20, so 0x4e goes to i +
            // 5 and 0x20 to i + 6.
            bytes[i + 5] = (juce::uint8) (height >> 8);
            bytes[i + 6] = (juce::uint8)height;
            bytes[i + 7] = (juce::uint8) (width >> 8);
            bytes[i + 8] = (juce::uint8)width;
            break;
        }
    return cover;
}

// Compares each colour channel with a difference of up to 11 allowed. Alpha is left out, so a
// check on transparency needs an exact comparison instead.
bool near (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getRed() - b.getRed()) < 12 && std::abs (a.getGreen() - b.getGreen()) < 12 &&
           std::abs (a.getBlue() - b.getBlue()) < 12;
}

TEST (CoverFile, OnlyReadablePngOrJpegBytesAreTaken)
{
    sxtest::TempDir dir;
    const auto png = sxtest::pngCover (30, 20);
    const auto jpeg = jpegCover (30, 20);
    // Sixteen bytes: the PNG signature, then the length and name of the first chunk, with no
    // picture data. It is long enough to be examined but can't be decoded, so it gets the "not an
    // image" message.
    const sx::CoverBytes pngHeader =
        bytesOf ({0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 0x0d, 'I', 'H', 'D', 'R'});
    // One byte shorter than the header case above. Together they pin the limit: 15 bytes count as
    // unreadable even when they begin a valid PNG, 16 are judged by content.
    auto fifteen = png.data;
    fifteen.setSize (15);
    // Proves that the framework itself can decode this GIF, so its refusal below comes from the
    // check on the format and not from broken bytes.
    ASSERT_TRUE (juce::ImageFileFormat::loadFrom (gifBytes().getData(), gifBytes().getSize()).isValid());
    // A folder with an image's name: it exists, but it can't be read as a file.
    dir.file ("carpeta.png").createDirectory();

    const struct
    {
        const char* name;
        const sx::CoverBytes* bytes; // null: no such file, or a folder when the name says so
        const char* mime;
        const char* error;
    } cases[] = {
        {"tapa.png", &png.data, "image/png", nullptr},
        {"tapa.jpg", &jpeg.data, "image/jpeg", nullptr},
        {"es-png.jpg", &png.data, "image/png", nullptr}, // the bytes decide, not the name
        {"corta.png", &fifteen, nullptr, "No se pudo leer la imagen"},
        {"falta.png", nullptr, nullptr, "No se pudo leer la imagen"},
        {"carpeta.png", nullptr, nullptr, "No se pudo leer la imagen"},
        {"cabecera.png", &pngHeader, nullptr, "Ese archivo no es una imagen JPG o PNG"},
        {"animada.png", nullptr, nullptr, "Ese archivo no es una imagen JPG o PNG"}, // GIF bytes, below
    };
    const auto gif = gifBytes();
    for (const auto& c : cases)
    {
        const auto file = dir.file (c.name);
        // Rows without bytes write nothing here, which leaves "falta.png" missing and
        // "carpeta.png" a folder.
        if (c.bytes != nullptr)
        {
            ASSERT_TRUE (file.replaceWithData (c.bytes->getData(), c.bytes->getSize()));
        }
        if (juce::String (c.name) == "animada.png")
        {
            ASSERT_TRUE (file.replaceWithData (gif.getData(), gif.getSize()));
        }

        sx::CoverArt cover;
        // A marker text: success must leave the caller's error string alone, and failure must
        // replace it.
        juce::String error ("sin tocar");
        const bool ok = sx::ui::loadCoverFile (file, cover, error);
        EXPECT_EQ (ok, c.error == nullptr) << c.name;
        if (ok)
        {
            EXPECT_EQ (cover.mimeType, juce::String (c.mime)) << c.name;
            EXPECT_TRUE (cover.data == *c.bytes) << c.name; // stored exactly as read
            EXPECT_EQ (error, "sin tocar");
        }
        else
        {
            EXPECT_EQ (error, juce::String (c.error)) << c.name;
            EXPECT_TRUE (cover.data.isEmpty()) << c.name;
        }
    }
}

TEST (CoverFile, JpegAtQuality092)
{
    juce::Image image (juce::Image::RGB, 64, 64, true);
    // Noise makes the encoded bytes depend strongly on the quality setting, where a flat picture
    // could come out alike at several. The fixed seed gives the same pixels on each run, and the
    // OR below makes them opaque.
    juce::Random random (7);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint32)random.nextInt() | 0xff000000u));
    // Encodes with the framework's own writer, so the expected bytes come from the same encoder as
    // the real ones and differ by quality alone.
    auto encodeAt = [&] (float quality)
    {
        juce::MemoryOutputStream out;
        juce::JPEGImageFormat jpeg;
        jpeg.setQuality (quality);
        jpeg.writeImageToStream (image, out);
        return out.getMemoryBlock();
    };
    const auto cover = sx::ui::encodeCoverJpeg (image);
    EXPECT_EQ (cover.mimeType, "image/jpeg");
    EXPECT_TRUE (cover.data == encodeAt (0.92f));
    // These two make sure the comparison can tell qualities apart; without them, an encoder that
    // ignored the setting would pass.
    EXPECT_FALSE (cover.data == encodeAt (0.85f));
    EXPECT_FALSE (cover.data == encodeAt (1.0f));
}

TEST (CoverFile, SquareCutsTheCentreAndFillsTransparencyWithBlack)
{
    // 1001 x 1000: the odd column on the right goes.
    juce::Image wide (juce::Image::ARGB, 1001, 1000, true);
    wide.clear (wide.getBounds(), juce::Colours::red);
    // The spare width is 1001 - 1000 = 1, and half of it rounds down to 0. The cut thus starts at
    // column 0, ends at 999 and leaves out this blue column.
    wide.clear ({1000, 0, 1, 1000}, juce::Colours::blue);
    const auto cut = sx::ui::centredSquare (wide, 1000);
    EXPECT_EQ (cut.getFormat(), juce::Image::RGB);
    EXPECT_EQ (cut.getWidth(), 1000);
    EXPECT_TRUE (near (cut.getPixelAt (999, 500), juce::Colours::red));

    // 1200 x 800: columns 200..999.
    juce::Image landscape (juce::Image::ARGB, 1200, 800, true);
    // The spare width is 1200 - 800 = 400, so 200 columns go from either side. Yellow at the left
    // corner would show that the cut began too early.
    landscape.clear ({200, 0, 800, 800}, juce::Colours::green);
    landscape.clear ({0, 0, 200, 800}, juce::Colours::yellow);
    const auto centre = sx::ui::centredSquare (landscape, 800);
    EXPECT_TRUE (near (centre.getPixelAt (0, 0), juce::Colours::green));
    EXPECT_TRUE (near (centre.getPixelAt (799, 799), juce::Colours::green));

    // Transparent pixels come out black, never as whatever the new image's memory held.
    juce::Image clear (juce::Image::ARGB, 300, 200, true);
    // The upper half is white and the lower half stays transparent, so one picture shows both that
    // colour survives and that the gaps are filled.
    clear.clear ({0, 0, 300, 100}, juce::Colours::white);
    // The centred square of this picture is 200 pixels wide: 200 copies it at its own size and 500
    // enlarges it 2.5 times, so the filling is checked with and without scaling.
    for (int side : {200, 500})
    {
        const auto square = sx::ui::centredSquare (clear, side);
        // Compared exactly, alpha included: the bottom row must be opaque black, not just dark.
        EXPECT_EQ (square.getPixelAt (side / 2, side - 1), juce::Colour (0xff000000)) << side;
        EXPECT_TRUE (near (square.getPixelAt (side / 2, 0), juce::Colours::white)) << side;
    }
}

TEST (CoverCommands, CropThenResizeOnTheSelectedTrackGoesToTheMarkedOnes)
{
    Inspector t;
    auto& first = t.add ("uno");
    auto& second = t.add ("dos");
    auto& selected = t.add ("tres", false);
    // Only the selected track has a cover, and it is unmarked, which separates the source of the
    // crop from its targets.
    selected.data.sheet.cover = sxtest::pngCover (1200, 800);
    t.select (2);

    t.main.cropCoverToSquare();
    // The side of the square is the shorter one: 1200 x 800 gives 800.
    EXPECT_EQ (t.a.statusText(), juce::String::fromUTF8 ("Portada recortada a 800 × 800"));
    for (auto* track : {&first, &second})
    {
        EXPECT_EQ (track->data.sheet.cover.mimeType, "image/jpeg");
        EXPECT_EQ (decode (track->data.sheet.cover).getWidth(), 800);
        EXPECT_EQ (decode (track->data.sheet.cover).getHeight(), 800);
    }
    EXPECT_EQ (selected.data.sheet.cover.mimeType, "image/png"); // unmarked: untouched
    EXPECT_EQ (first.thumbnail.getWidth(), 80);
    EXPECT_EQ (first.thumbnail.getHeight(), 80);
    // Two tracks changed, yet the command is a single undo step.
    EXPECT_EQ (t.a.undoStack().size(), 1u);

    // A big JPEG's thumbnail keeps the picture's proportions though it is decoded smaller.
    selected.data.sheet.cover = sxtest::jpegCover (3000, 2000);
    // The cover was assigned directly, past the commands, so the list is refreshed before the
    // thumbnail is read.
    t.main.refreshList();
    EXPECT_EQ (selected.thumbnail.getWidth(), 80);
    // 80 pixels wide at 3000 x 2000 gives 80 * 2000 / 3000 = 53.3, so 53 rows.
    EXPECT_EQ (selected.thumbnail.getHeight(), 53);

    // Resize reads the selected track's cover: give it the cropped one.
    selected.data.sheet.cover = first.data.sheet.cover;
    // The argument is a menu id, not a size: here 2 stands for 1400 pixels. Going from 800 up to
    // 1400 enlarges the picture, hence the warning below, which names the source's size.
    t.main.resizeCover (2);
    EXPECT_EQ (decode (first.data.sheet.cover).getWidth(), 1400);
    EXPECT_EQ (decode (second.data.sheet.cover).getHeight(), 1400);
    EXPECT_EQ (t.a.coverSize(), 1400);
    EXPECT_EQ (t.a.coverSizeButton().getButtonText(), juce::String::fromUTF8 ("Tamaño: 1400 × 1400  ▾"));
    EXPECT_EQ (t.a.statusText(), juce::String::fromUTF8 ("Ojo: la imagen original era de 800 px, se agrandó"));

    // Undo restores every cover as it was.
    t.main.undo();
    t.main.undo();
    EXPECT_TRUE (first.data.sheet.cover.data.isEmpty());
    EXPECT_TRUE (second.data.sheet.cover.data.isEmpty());
}

TEST (CoverCommands, ResizeWithoutEnlargingSaysNothing)
{
    Inspector t;
    auto& track = t.add ("uno");
    track.data.sheet.cover = sxtest::pngCover (3000, 3000);
    t.select (0);
    // A known text in the footer, so that a command which should stay silent can be shown to have
    // left it alone.
    t.main.showStatus ("antes");
    t.main.resizeCover (1);
    EXPECT_EQ (track.data.sheet.cover.mimeType, "image/jpeg"); // re-encoded all the same
    EXPECT_EQ (decode (track.data.sheet.cover).getWidth(), 3000);
    EXPECT_EQ (t.a.statusText(), "antes");

    // Id 0 is what a closed menu reports; the undo count stays at the 1 left by the resize before
    // it.
    t.main.resizeCover (0); // dismissed
    EXPECT_EQ (t.a.undoStack().size(), 1u);
    t.main.resizeCover (4);
    EXPECT_EQ (decode (track.data.sheet.cover).getWidth(), 600);
    EXPECT_EQ (t.a.coverSizeButton().getButtonText(), juce::String::fromUTF8 ("Tamaño: 600 × 600  ▾"));
}

TEST (CoverCommands, MessagesWithoutTracksOrCovers)
{
    Inspector t;
    t.main.chooseCoverImage();
    EXPECT_EQ (t.a.statusText(), "Primero agrega tus masters");
    // The message takes the place of the file dialog: no chooser may have been created.
    EXPECT_EQ (t.a.fileChooser(), nullptr);

    auto& track = t.add ("uno", false);
    // Both commands must return without an undo step, since an empty step would make the user's
    // next undo seem to do nothing.
    t.main.removeCover(); // nothing marked, nothing selected
    t.main.cropCoverToSquare();
    EXPECT_TRUE (t.a.undoStack().empty());

    // From here the unmarked track is a target, because it is selected and nothing is marked.
    t.select (0);
    t.main.resizeCover (1);
    EXPECT_EQ (t.a.statusText(), "Primero pon una portada");
    // Seventeen is the length of the text without its terminator. The cover is now present but
    // undecodable, a different case from the empty one above.
    track.data.sheet.cover.data = juce::MemoryBlock ("basura sin imagen", 17);
    t.main.showStatus ("antes");
    t.main.resizeCover (1);
    t.main.cropCoverToSquare();
    EXPECT_EQ (t.a.statusText(), "antes"); // undecodable: silent
    EXPECT_TRUE (t.a.undoStack().empty());

    // Removing needs no decoding, so it works on the unreadable cover and does leave an undo step.
    t.main.removeCover();
    EXPECT_TRUE (track.data.sheet.cover.data.isEmpty());
    EXPECT_EQ (t.a.undoStack().size(), 1u);
}

TEST (CoverCommands, ACoverBeyondThePixelBudgetIsShownButNotDecodedWhole)
{
    // 1.7 KB claiming 20000 x 20000: 1.6 GB at full size, a 472-pixel preview from a decode at 1/8.
    const auto huge = claimingJpeg (20000, 20000);
    const auto tooLarge = juce::String::fromUTF8 ("La imagen pasa de 100 megapíxeles: es demasiado grande");
    Inspector t;
    auto& track = t.add ("uno");
    track.data.sheet.cover = huge;
    t.main.refreshList();
    t.select (0);
    // The preview is decoded while the message loop runs, so the test waits until no decode is
    // under way and then refreshes the inspector before reading the view.
    ASSERT_TRUE (sxtest::pumpUntil ([&] { return t.a.coverDecodesUnderWay().empty(); }));
    t.main.refreshInspector();
    EXPECT_EQ (t.a.coverView().image.getWidth(), 472);
    EXPECT_EQ (track.thumbnail.getWidth(), 80);

    t.main.showStatus ("antes");
    t.main.cropCoverToSquare();
    EXPECT_EQ (t.a.statusText(), tooLarge);
    t.main.showStatus ("antes");
    t.main.resizeCover (1);
    EXPECT_EQ (t.a.statusText(), tooLarge);
    // A refused command must leave the original bytes in place as well as the undo stack empty.
    EXPECT_TRUE (track.data.sheet.cover.data == huge.data);
    EXPECT_TRUE (t.a.undoStack().empty());

    // Chosen as a file, it is refused before it is decoded; a picture of exactly 100 megapixels is taken.
    sxtest::TempDir dir;
    const auto file = dir.file ("enorme.jpg");
    ASSERT_TRUE (file.replaceWithData (huge.data.getData(), huge.data.getSize()));
    t.main.applyCoverFile (file);
    EXPECT_EQ (t.a.statusText(), tooLarge);
    EXPECT_TRUE (t.a.undoStack().empty());
    sx::CoverArt cover;
    juce::String error;
    EXPECT_FALSE (sx::ui::loadCoverFile (file, cover, error));
    EXPECT_EQ (error, tooLarge);
    const auto budget = claimingJpeg (10000, 10000);
    ASSERT_TRUE (file.replaceWithData (budget.data.getData(), budget.data.getSize()));
    EXPECT_TRUE (sx::ui::loadCoverFile (file, cover, error));
}

TEST (CoverCommands, AFileGoesToTheTargetsAndRemembersItsFolder)
{
    Inspector t;
    sxtest::TempDir dir;
    const auto png = sxtest::pngCover (50, 50);
    const auto file = dir.file ("tapa.png");
    ASSERT_TRUE (file.replaceWithData (png.data.getData(), png.data.getSize()));
    auto& first = t.add ("uno");
    auto& second = t.add ("dos");
    auto& other = t.add ("tres", false);
    t.select (2);

    t.main.setCoverFromFile (file);
    EXPECT_EQ (t.a.statusText(), "Portada puesta en 2 tema(s)");
    EXPECT_TRUE (first.data.sheet.cover.data == png.data);
    EXPECT_TRUE (second.data.sheet.cover.data == png.data);
    EXPECT_TRUE (other.data.sheet.cover.data.isEmpty());
    // Read from the settings file on disk, which proves that the folder was saved and not just
    // held in memory.
    EXPECT_EQ ((juce::String)juce::JSON::parse (t.dataFile ("ajustes.json"))["lastDir"], dir.get().getFullPathName());

    // A refused file changes nothing.
    const auto gif = gifBytes();
    ASSERT_TRUE (dir.file ("otra.png").replaceWithData (gif.getData(), gif.getSize()));
    t.main.applyCoverFile (dir.file ("otra.png"));
    EXPECT_EQ (t.a.statusText(), "Ese archivo no es una imagen JPG o PNG");
    EXPECT_EQ (t.a.undoStack().size(), 1u);
    EXPECT_TRUE (first.data.sheet.cover.data == png.data);

    // Dropped with nothing marked or selected: still one undo step, on no track.
    for (auto& track : t.a.tracks())
        track->data.marked = false;
    t.a.table().deselectAllRows();
    t.main.applyCoverFile (file);
    EXPECT_EQ (t.a.statusText(), "Portada puesta en 0 tema(s)");
    EXPECT_EQ (t.a.undoStack().size(), 2u);
}

} // namespace
