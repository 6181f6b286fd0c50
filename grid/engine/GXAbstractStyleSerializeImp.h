#pragma once

class CArchive;
class CGXBrush;
class CGXFont;
class CGXPen;
class CGXStyle;
class CGXStylesMap;

// The interface of the style-serialisation feature (application data slot
// m_pStyleSerializeImp): the archive forms of fonts, brushes, pens and styles. Without it
// those objects archive nothing.
class CGXAbstractStyleSerializeImp
{
public:
    virtual ~CGXAbstractStyleSerializeImp() = default;

    virtual void SerializeFont(CGXFont& font, CArchive& ar) = 0;
    virtual void SerializeBrush(CArchive& ar, CGXBrush& brush) = 0;
    virtual void SerializePen(CArchive& ar, CGXPen& pen) = 0;
    // pStylesMap names base styles; NULL: the archive's document when it is a styles map.
    virtual void SerializeStyle(CGXStyle& style, CArchive& ar, const CGXStylesMap* pStylesMap) = 0;
};
