// The application's preferences: a typed key-value store with registered defaults. Booleans, numbers, strings
// and data keep their types; main thread only.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QVariant>
#include <optional>

namespace vantle::platform {

class SettingsStore : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The stored value of the key, else its registered default, else an undefined value.
    QJsonValue value(const QString &key) const;
    // The same as a typed object: bool, qlonglong (whole numbers), double, QString or QByteArray (data);
    // an invalid QVariant when there is no value.
    QVariant object(const QString &key) const;
    // A number (whole part), a Boolean (0 or 1) or a string that holds an integer; 0 otherwise.
    qint64 integer(const QString &key) const;
    // A string value; a null QString for every other type.
    QString string(const QString &key) const;
    // A data value; nothing for every other type.
    std::optional<QByteArray> data(const QString &key) const;
    // Whether a value is stored under the key (registered defaults do not count).
    bool contains(const QString &key) const;

    void setBoolean(const QString &key, bool value);
    void setInteger(const QString &key, qint64 value);
    void setDouble(const QString &key, double value);
    void setString(const QString &key, const QString &value);
    void setData(const QString &key, const QByteArray &value);
    void remove(const QString &key);

    // Values used for keys that hold nothing; registering a key again replaces its default.
    void registerDefaults(const QJsonObject &defaults);

    // True when values were kept before but could not be read at start (a broken file): the defaults stand in
    // for a user who is not new.
    virtual bool storedValuesWereUnreadable() const { return false; }

    // Data is kept as an object {"data": base64 text}, so it reads back as data rather than as a string.
    static QJsonValue dataValue(const QByteArray &bytes);
    static std::optional<QByteArray> dataFromValue(const QJsonValue &value);

signals:
    // The value read under the key changed: by a write of this process, or, for stores kept in a file, by
    // another process that wrote the file.
    void valueChanged(const QString &key);

protected:
    virtual QJsonValue storedValue(const QString &key) const = 0;
    // Stores the value, or removes the key when the value is undefined.
    virtual void storeValue(const QString &key, const QJsonValue &value) = 0;

private:
    void write(const QString &key, const QJsonValue &value);

    QJsonObject registeredDefaults;
};

}
