// The cell of one part in one symbol variant: the part's attributes for
// that variant. Attributes whose keyword the symbol variant holds share
// the symbol variant's keyword and value strings, so a value set through
// one part shows at once in every part of the same symbol variant.
#pragma once

#include "model/SchemaAttributePart.h"

class CDocVariant;
class CStringAttribute;
class CSubShape;
class CSymbolPart;
class CSymbolVariant;
class CVlAttribute;

class CSymbolPartVariant : public CSchemaAttributePart {
  DECLARE_SERIAL(CSymbolPartVariant)

 public:
  static constexpr UINT kSchema = 530;

  CSymbolPartVariant();
  // A working copy: a private symbol variant sharing the design variants.
  CSymbolPartVariant(const CSymbolPartVariant& source);
  ~CSymbolPartVariant() override;
  CSymbolPartVariant& operator=(const CSymbolPartVariant&) = delete;

  // The base first, then the symbol variant; the attributes are linked to
  // the variant's strings after reading.
  void Serialize(CArchive& ar) override;

  BYTE GetType() const override { return QS_TYPE_SYMBOLPARTVARIANT; }
  // Its attributes count as the part's.
  CSchemaPart* GetOwnerPart() override;
  // UpdateVariantAttribute without copying the placement.
  CVlText* AddAttribute(const CVlText* element) override;

  // Stores the pointer and links the attributes; the variant's list is not
  // joined. Attributes linked to a previous variant take copies of its
  // strings first.
  void SetVariant(CSymbolVariant* symbolVariant);
  // SetVariant, joins the new variant's list and leaves the previous one.
  void AttachVariant(CSymbolVariant* symbolVariant);
  // Leaves the variant (which may delete itself) and deletes the
  // attributes.
  void DetachVariant();
  // A private copy of the source's symbol variant (design variants shared
  // with share) and clones of its attributes.
  void CopyVariant(const CSymbolPartVariant& source, BOOL share);
  CSymbolVariant* GetVariant() const { return m_pVariant; }
  // Drops the variant, telling no one (see CSymbolPartPin::ForgetConnection).
  void ForgetVariant() { m_pVariant = nullptr; }

  CSymbolPart* GetPart() const { return m_pPart; }
  void SetPart(CSymbolPart* part) { m_pPart = part; }

  CString GetVariantName() const;
  void SetVariantName(const CString& name);
  int GetDesignVariantCount() const;
  CDocVariant* GetDesignVariant(int i) const;
  void AddDesignVariant(CDocVariant* variant);
  void RemoveDesignVariant(CDocVariant* variant);
  BOOL IsSameVariant(const CSymbolPartVariant& other) const;

  void LinkVariantAttribute(const CString& keyword);
  CVlText* UpdateVariantAttribute(const CVlText* element, BOOL copyPlacement);
  CVlAttribute* SetOrAddAttribute(const CVlAttribute& attribute);
  void ApplyVariantAttributes();
  void ReshapeAttribute(const CVlText& shapeAttribute, const CSubShape* oldSubShape,
                        const CPoint& position, int orientation);

 protected:
  BOOL ExpandMacro(const CString& keyword, CString& value) const override;

 private:
  // Attributes that share the strings of the current variant's attributes
  // take owned copies of them.
  void UnlinkVariantAttributes();
  // The own attribute attached to this variant attribute's value string.
  CVlAttribute* FindLinkedAttribute(const CStringAttribute& variantAttribute) const;

  CSymbolPart* m_pPart = nullptr;
  CSymbolVariant* m_pVariant = nullptr;
};
