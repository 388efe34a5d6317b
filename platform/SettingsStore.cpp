// The typed view over stored JSON values, shared by every store.
#include "platform/SettingsStore.h"

#include <cmath>
#include <limits>

namespace vantle::platform {
namespace {

// A literal, not a QString, so the data helpers work even from static initialisers.
constexpr QLatin1String dataKey("data");

bool isWholeNumber(const QJsonValue &value)
{
    return value.toVariant().typeId() == QMetaType::LongLong;
}

qint64 wholePart(double number)
{
    if (!std::isfinite(number) || std::abs(number) >= 9.2e18)
        return 0;
    return static_cast<qint64>(number);
}

}

QJsonValue SettingsStore::value(const QString &key) const
{
    const QJsonValue stored = storedValue(key);
    if (!stored.isUndefined())
        return stored;
    return registeredDefaults.value(key);
}

QVariant SettingsStore::object(const QString &key) const
{
    const QJsonValue found = value(key);
    if (const auto bytes = dataFromValue(found))
        return *bytes;
    if (found.isBool())
        return found.toBool();
    if (found.isDouble())
        return isWholeNumber(found) ? QVariant(found.toInteger()) : QVariant(found.toDouble());
    if (found.isString())
        return found.toString();
    if (found.isUndefined() || found.isNull())
        return {};
    return found.toVariant();
}

qint64 SettingsStore::integer(const QString &key) const
{
    const QJsonValue found = value(key);
    if (found.isDouble())
        return isWholeNumber(found) ? found.toInteger() : wholePart(found.toDouble());
    if (found.isBool())
        return found.toBool() ? 1 : 0;
    if (found.isString()) {
        bool ok = false;
        const qint64 parsed = found.toString().trimmed().toLongLong(&ok);
        return ok ? parsed : 0;
    }
    return 0;
}

QString SettingsStore::string(const QString &key) const
{
    const QJsonValue found = value(key);
    return found.isString() ? found.toString() : QString();
}

std::optional<QByteArray> SettingsStore::data(const QString &key) const
{
    return dataFromValue(value(key));
}

bool SettingsStore::contains(const QString &key) const
{
    return !storedValue(key).isUndefined();
}

void SettingsStore::setBoolean(const QString &key, bool value)
{
    write(key, QJsonValue(value));
}

void SettingsStore::setInteger(const QString &key, qint64 value)
{
    write(key, QJsonValue(value));
}

void SettingsStore::setDouble(const QString &key, double value)
{
    write(key, QJsonValue(value));
}

void SettingsStore::setString(const QString &key, const QString &value)
{
    write(key, QJsonValue(value));
}

void SettingsStore::setData(const QString &key, const QByteArray &value)
{
    write(key, dataValue(value));
}

void SettingsStore::remove(const QString &key)
{
    write(key, QJsonValue(QJsonValue::Undefined));
}

void SettingsStore::registerDefaults(const QJsonObject &defaults)
{
    for (auto it = defaults.begin(); it != defaults.end(); ++it) {
        const QJsonValue before = value(it.key());
        registeredDefaults.insert(it.key(), it.value());
        if (value(it.key()) != before)
            emit valueChanged(it.key());
    }
}

QJsonValue SettingsStore::dataValue(const QByteArray &bytes)
{
    return QJsonObject{{QString(dataKey), QString::fromLatin1(bytes.toBase64())}};
}

std::optional<QByteArray> SettingsStore::dataFromValue(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    if (object.size() != 1 || !object.value(dataKey).isString())
        return std::nullopt;
    auto decoded = QByteArray::fromBase64Encoding(object.value(dataKey).toString().toLatin1(),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

void SettingsStore::write(const QString &key, const QJsonValue &newValue)
{
    // Storing what is stored already would rewrite the file for nothing, and would set a broken one aside
    // before anything changed.
    if (storedValue(key) == newValue)
        return;
    const QJsonValue before = value(key);
    storeValue(key, newValue);
    if (value(key) != before)
        emit valueChanged(key);
}

}
