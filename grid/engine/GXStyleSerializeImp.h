#pragma once

#include "grid/engine/GXAbstractStyleSerializeImp.h"

// The archive forms of fonts (schema 2; 1 read), brushes, pens and styles (schema 6; 1 to 6
// read), installed into the application data by GXInstallStyleSerializeImp. The forms are the
// ones documents, undo records and the grid's private clipboard format carry.
class CGXStyleSerializeImp : public CGXAbstractStyleSerializeImp
{
public:
    static constexpr unsigned kStyleSchema = 6;
    static constexpr unsigned kFontSchema = 2;

    void SerializeFont(CGXFont& font, CArchive& ar) override;
    void SerializeBrush(CArchive& ar, CGXBrush& brush) override;
    void SerializePen(CArchive& ar, CGXPen& pen) override;
    void SerializeStyle(CGXStyle& style, CArchive& ar, const CGXStylesMap* pStylesMap) override;

private:
    void StoreStyle(const CGXStyle& style, CArchive& ar, const CGXStylesMap* pStylesMap);
    void LoadStyle(CGXStyle& style, CArchive& ar, const CGXStylesMap* pStylesMap);
    static void LoadFontSchema1(CGXFont& font, CArchive& ar);
};

// Makes the feature when the application data has none yet.
void GXInstallStyleSerializeImp();
