#pragma once

class CArchive;
class CGXData;
class CGXGridParam;
class CGXProperties;
class CGXStylePtrArray;
class CGXStylePtrArrayPtrArray;
class CGXStylesMap;

// The interface of the document-serialisation feature (application data slot
// m_pDocSerializeImp): the archive forms of a grid's parameter object and the objects it
// holds. Each class's Serialize forwards here; without the feature nothing is archived.
// The operations are in slot order.
class CGXAbstractGridDocSerializeImp
{
public:
    virtual ~CGXAbstractGridDocSerializeImp() = default;

    virtual void SerializeStylesMap(CGXStylesMap& stylesMap, CArchive& ar) = 0;
    virtual void SerializeData(CGXData& data, CArchive& ar) = 0;
    // The rows of cell styles: an array of pointers to style arrays.
    virtual void SerializeStyleRows(CGXStylePtrArrayPtrArray& rows, CArchive& ar) = 0;
    virtual void SerializeStyleArray(CGXStylePtrArray& styles, CArchive& ar) = 0;
    virtual void SerializeProperties(CGXProperties& properties, CArchive& ar) = 0;
    virtual void SerializeParam(CGXGridParam& param, CArchive& ar) = 0;
};
