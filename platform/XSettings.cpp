// The property's layout: byte order, 3 pad bytes, serial, count, then each setting as type, pad, name length,
// name padded to 4, last-change serial and the value (integer: 4 bytes; string: length and padded bytes;
// colour: four 16-bit words). Every length is checked against the bytes left.
#include "platform/XSettings.h"

#include <QGuiApplication>
#include <QtEndian>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace vantle::platform {

namespace {

// Fetches the desktop's settings block from the window owning the settings selection, and looks up
// integer settings in it by name. The two steps are separate: read() returns the raw bytes, and
// integer() walks such a block from the start on each call without contacting the server. The walk
// goes through a Reader, whose offset moves past each field only once it is known to fit. Since
// entries vary in length and carry no total size, those before the wanted one must be decoded to
// find where it begins.
enum SettingType : quint8 { Integer = 0, String = 1, Color = 2 };

// A cursor over the block. A read that does not fit returns false or an empty optional and leaves
// the offset where it was.
class Reader {
public:
    Reader(const QByteArray &bytes, bool bigEndian)
        : bytes(bytes)
        , bigEndian(bigEndian)
    {
    }

    bool skip(qsizetype count)
    {
        if (count < 0 || bytes.size() - offset < count)
            return false;
        offset += count;
        return true;
    }

    std::optional<quint32> card32()
    {
        if (bytes.size() - offset < 4)
            return std::nullopt;
        const auto *data = reinterpret_cast<const uchar *>(bytes.constData() + offset);
        offset += 4;
        return bigEndian ? qFromBigEndian<quint32>(data) : qFromLittleEndian<quint32>(data);
    }

    std::optional<quint16> card16()
    {
        if (bytes.size() - offset < 2)
            return std::nullopt;
        const auto *data = reinterpret_cast<const uchar *>(bytes.constData() + offset);
        offset += 2;
        return bigEndian ? qFromBigEndian<quint16>(data) : qFromLittleEndian<quint16>(data);
    }

    std::optional<quint8> card8()
    {
        if (bytes.size() - offset < 1)
            return std::nullopt;
        return static_cast<quint8>(bytes[offset++]);
    }

    // Returns the text without its padding but moves past both: a length of 7 yields 7 bytes and
    // advances 8, a length of 8 advances 8.
    std::optional<QByteArray> padded(qsizetype length)
    {
        const qsizetype total = (length + 3) / 4 * 4;
        if (length < 0 || bytes.size() - offset < total)
            return std::nullopt;
        QByteArray text = bytes.mid(offset, length);
        offset += total;
        return text;
    }

private:
    // Held by reference, so the byte array must outlive the reader.
    const QByteArray &bytes;
    bool bigEndian;
    qsizetype offset = 0;
};

xcb_connection_t *connection()
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t *xcb, const QByteArray &name)
{
    const auto cookie = xcb_intern_atom(xcb, 0, static_cast<uint16_t>(name.size()), name.constData());
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(xcb, cookie, nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return result;
}

}

// Gives no value when the block is empty or malformed before the match, when the name is absent,
// or when it belongs to a string or colour. An entry with a seven-byte name takes 20 bytes: 4 for
// type, pad and name length, 8 for the name, 4 for the serial and 4 for the value.
std::optional<qint32> XSettings::integer(const QByteArray &property, const QString &name)
{
    if (property.isEmpty())
        return std::nullopt;
    // The first byte gives the order of the numbers that follow: 0 is least significant byte
    // first.
    Reader reader(property, property[0] != 0);
    const QByteArray wanted = name.toUtf8();
    if (!reader.skip(4) || !reader.card32())
        return std::nullopt;
    const auto count = reader.card32();
    // The count comes from the block itself, but a count too large for the data ends at the first
    // read that does not fit.
    for (quint32 index = 0; count && index < *count; ++index) {
        const auto type = reader.card8();
        // A failed read empties the optionals after it, so the single test below covers type, pad,
        // name length and name.
        const auto nameLength = type && reader.skip(1) ? reader.card16() : std::nullopt;
        const auto settingName = nameLength ? reader.padded(*nameLength) : std::nullopt;
        if (!settingName || !reader.card32())
            return std::nullopt;
        if (*type == Integer) {
            const auto value = reader.card32();
            if (!value)
                return std::nullopt;
            // Compared only after the value has been read, so a non-matching entry leaves the
            // reader at the start of the next.
            if (*settingName == wanted)
                return static_cast<qint32>(*value);
        } else if (*type == String) {
            const auto length = reader.card32();
            if (!length || !reader.padded(static_cast<qsizetype>(*length)))
                return std::nullopt;
        } else if (*type == Color) {
            if (!reader.skip(8))
                return std::nullopt;
        } else {
            // The size of an unknown type's value is unknown too, so the next entry cannot be
            // located and the walk has to stop.
            return std::nullopt;
        }
    }
    return std::nullopt;
}

QByteArray XSettings::read()
{
    xcb_connection_t *xcb = connection();
    if (!xcb)
        return {};
    const xcb_atom_t selection = atom(xcb, "_XSETTINGS_S" + QByteArray::number(0));
    xcb_get_selection_owner_reply_t *owner =
        xcb_get_selection_owner_reply(xcb, xcb_get_selection_owner(xcb, selection), nullptr);
    const xcb_window_t window = owner ? owner->owner : xcb_window_t(XCB_WINDOW_NONE);
    free(owner);
    // Without an owner no settings manager is running, and the empty result makes integer() return
    // no value.
    if (window == XCB_WINDOW_NONE)
        return {};
    const xcb_atom_t settings = atom(xcb, "_XSETTINGS_SETTINGS");
    // The property's type is the same atom as its name. The length counts 32-bit units, so up to 4
    // MiB are read.
    xcb_get_property_reply_t *reply =
        xcb_get_property_reply(xcb, xcb_get_property(xcb, 0, window, settings, settings, 0, 1 << 20), nullptr);
    QByteArray bytes;
    // A missing property has format 0 and is left out. The bytes are copied, so the reply can be
    // freed before returning.
    if (reply && reply->format == 8)
        bytes = QByteArray(static_cast<const char *>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
    free(reply);
    return bytes;
}

}
