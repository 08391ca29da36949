#pragma once

#include <QString>
#include <stdexcept>

// A failure with a French message for the user. Each kind of failure is a type of its
// own that fixes its message and the kind's name in the last-chance report, with the
// code address it was raised from.
class Error : public std::runtime_error
{
public:
    enum class Kind { FloatOverflow, OutOfResources, ResourceNotFound, SettingsWrite };

    QString message() const { return QString::fromUtf8(what()); }
    // The kind as the last-chance report names it.
    QString kindName() const;
    const void *address() const { return m_address; }

protected:
    Error(Kind kind, const QString &message, const void *address);

private:
    Kind m_kind;
    const void *m_address;
};

class FloatOverflowError : public Error
{
public:
    FloatOverflowError();
};

// No system timer is left to start.
class OutOfTimersError : public Error
{
public:
    OutOfTimersError();
};

class ResourceNotFoundError : public Error
{
public:
    explicit ResourceNotFoundError(const QString &name);
};

class SettingsWriteError : public Error
{
public:
    explicit SettingsWriteError(const QString &fileName);
};
