#pragma once

// Text crossing the Qt boundary: narrow strings hold UTF-8, QString holds UTF-16. Platform
// sources and tests only; system code never includes a Qt header.

#include "platform/core/String.h"

#include <QByteArray>
#include <QString>

inline QString ToQString(const CString& text)
{
    return QString::fromUtf8(text.GetString(), text.GetLength());
}

inline CString FromQString(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return CString(bytes.constData(), static_cast<int>(bytes.size()));
}
