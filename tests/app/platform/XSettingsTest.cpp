// Reading one integer out of the XSETTINGS manager's property, in either byte order, past settings of every
// type, and safely over bytes that are cut short.
#include "platform/XSettings.h"

#include <QtEndian>
#include <gtest/gtest.h>

using vantle::platform::XSettings;

namespace {

// Builds a property as a settings manager writes it.
class PropertyBuilder {
public:
    // Writes the 12-byte head: the byte order mark with three bytes of padding, the serial, and a
    // count of settings left at 0 until build fills it in.
    explicit PropertyBuilder(bool bigEndian)
        : bigEndian(bigEndian)
    {
        bytes.append(char(bigEndian ? 1 : 0));
        bytes.append(3, '\0');
        card32(7); // serial
        countOffset = bytes.size();
        card32(0);
    }

    PropertyBuilder &integer(const QByteArray &name, qint32 value)
    {
        header(0, name);
        card32(static_cast<quint32>(value));
        return *this;
    }

    // The length written is that of the text without its padding: "Adwaita" is stored as 7,
    // followed by 8 bytes.
    PropertyBuilder &string(const QByteArray &name, const QByteArray &value)
    {
        header(1, name);
        card32(static_cast<quint32>(value.size()));
        padded(value);
        return *this;
    }

    // A colour is four 16-bit channels. With the same value in all eight bytes it reads alike in
    // either byte order, so no conversion is needed.
    PropertyBuilder &colour(const QByteArray &name)
    {
        header(2, name);
        bytes.append(8, '\x11');
        return *this;
    }

    // Patches the count into a copy, so the builder itself keeps its placeholder and stays
    // unchanged.
    QByteArray build() const
    {
        QByteArray result = bytes;
        uchar count[4];
        if (bigEndian)
            qToBigEndian<quint32>(settings, count);
        else
            qToLittleEndian<quint32>(settings, count);
        result.replace(countOffset, 4, reinterpret_cast<const char *>(count), 4);
        return result;
    }

private:
    // Starts a setting of any type and counts it. The caller must append the value straight
    // afterwards, since the reader expects it right behind the last change serial.
    void header(char type, const QByteArray &name)
    {
        ++settings;
        bytes.append(type);
        bytes.append('\0');
        uchar length[2];
        if (bigEndian)
            qToBigEndian<quint16>(quint16(name.size()), length);
        else
            qToLittleEndian<quint16>(quint16(name.size()), length);
        bytes.append(reinterpret_cast<const char *>(length), 2);
        padded(name);
        card32(1); // last change serial
    }

    void card32(quint32 value)
    {
        uchar word[4];
        if (bigEndian)
            qToBigEndian(value, word);
        else
            qToLittleEndian(value, word);
        bytes.append(reinterpret_cast<const char *>(word), 4);
    }

    void padded(const QByteArray &text)
    {
        bytes.append(text);
        // Fills up to a multiple of four. A 13-byte name gets 3 zeros; for a length of 8 the outer
        // remainder turns 4 into 0, so nothing is added.
        bytes.append((4 - text.size() % 4) % 4, '\0');
    }

    bool bigEndian;
    QByteArray bytes;
    qsizetype countOffset = 0;
    quint32 settings = 0;
};

}

TEST(XSettings, findsTheIntegerPastSettingsOfEveryTypeInEitherByteOrder)
{
    for (const bool bigEndian : {false, true}) {
        const QByteArray property = PropertyBuilder(bigEndian)
                                        .string("Net/ThemeName", "Adwaita")
                                        .colour("Gtk/Colour")
                                        .integer("Net/CursorBlink", 1)
                                        .integer("Net/EnableEventSounds", 0)
                                        .build();

        // The wanted setting comes last, so the reader has to step over a string, a colour and
        // another integer by their exact sizes. Its value 0 must come back as a found 0, not as
        // nothing.
        EXPECT_EQ(XSettings::integer(property, "Net/EnableEventSounds"), 0) << bigEndian;
        EXPECT_EQ(XSettings::integer(property, "Net/CursorBlink"), 1) << bigEndian;
        EXPECT_FALSE(XSettings::integer(property, "Net/ThemeName")) << "a string is not an integer";
        EXPECT_FALSE(XSettings::integer(property, "Net/Missing"));
    }
}

TEST(XSettings, bytesCutShortAnywhereReadAsNothing)
{
    // The wanted setting is the last one, so its value occupies the final four bytes and a cut of
    // even one byte damages it.
    const QByteArray property = PropertyBuilder(false)
                                    .string("Net/ThemeName", "Adwaita")
                                    .integer("Net/EnableEventSounds", 1)
                                    .build();
    // Shows that the whole property is readable; otherwise the loop below would pass for a reader
    // that finds nothing at all.
    ASSERT_EQ(XSettings::integer(property, "Net/EnableEventSounds"), 1);

    // Stops one byte short of the full size, because the complete property does hold the setting.
    for (qsizetype length = 0; length < property.size(); ++length)
        EXPECT_FALSE(XSettings::integer(property.left(length), "Net/EnableEventSounds")) << length;
}

TEST(XSettings, aCountLargerThanTheSettingsReadsAsNothing)
{
    QByteArray property = PropertyBuilder(false).integer("Net/Other", 1).build();
    // Byte 8 is the low byte of the little-endian count, so the count goes from 1 to 255. The name
    // asked for is not there, so the reader passes the one real setting and meets the end of the
    // bytes.
    property[8] = char(0xff);

    EXPECT_FALSE(XSettings::integer(property, "Net/EnableEventSounds"));
}
