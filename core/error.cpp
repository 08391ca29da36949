#include "core/error.h"

// Each constructor takes its own return address: the code that raised the failure. They
// are defined here, out of line, so that it is never that of an inlined caller's caller.
#define MORPHO_RAISED_AT __builtin_extract_return_addr(__builtin_return_address(0))

Error::Error(Kind kind, const QString &message, const void *address)
    : std::runtime_error(message.toStdString()), m_kind(kind), m_address(address)
{
}

QString Error::kindName() const
{
    switch (m_kind) {
    case Kind::FloatOverflow:
        return QStringLiteral("FloatOverflowError");
    case Kind::OutOfResources:
        return QStringLiteral("OutOfResources");
    case Kind::ResourceNotFound:
        return QStringLiteral("ResourceNotFound");
    case Kind::SettingsWrite:
        return QStringLiteral("SettingsWriteError");
    }
    return {};
}

FloatOverflowError::FloatOverflowError()
    : Error(Kind::FloatOverflow, QStringLiteral("Débordement flottant"), MORPHO_RAISED_AT)
{
}

OutOfTimersError::OutOfTimersError()
    : Error(Kind::OutOfResources, QStringLiteral("Pas assez de timers disponibles"),
            MORPHO_RAISED_AT)
{
}

ResourceNotFoundError::ResourceNotFoundError(const QString &name)
    : Error(Kind::ResourceNotFound, QStringLiteral("Ressource %1 non trouvée").arg(name),
            MORPHO_RAISED_AT)
{
}

SettingsWriteError::SettingsWriteError(const QString &fileName)
    : Error(Kind::SettingsWrite, QStringLiteral("Ne peut écrire dans %1").arg(fileName),
            MORPHO_RAISED_AT)
{
}
