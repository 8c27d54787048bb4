#pragma once
// Base of every view that shows a geography: attaches the view to the geography's selection
// layers and keeps the views it updates and the views that update it.

#include "quenderwick_export.h"

#include "MAttributes.h"
#include "changedAttributes.h"

#include <QObject>
#include <QPointer>
#include <QSet>

class QUENDERWICK_EXPORT MLinker : public QObject
{
    Q_OBJECT

public:
    MLinker();
    explicit MLinker(MAttributes* attributes);
    // Unlinks the view from every other view, leaves the layers' owners, then announces its end.
    ~MLinker() override;

    // Attaching to other layers than the ones the view has is an internal error.
    void SetAttributes(MAttributes* attributes);
    MAttributes* GetAttributes() const { return mAttributes; }
    // The layers are going away; forgets them without telling anybody.
    void AttributesDying() { mAttributes = nullptr; }

    QSet<MLinker*>& GetLinkedViews() { return mLinkedViews; }
    const QSet<MLinker*>& GetLinkingViews() const { return mLinkingViews; }
    // Updates every linked view, this one included; returns this view's own result.
    bool UpdateLinkedViews();
    void ClearSelectionState();
    bool IsPrimarySelector() const { return mPrimarySelector; }
    // This view becomes the primary selector and its linked views are told they are not.
    void MakePrimarySelector();
    // Links both views, and every view already linked with either, both ways.
    static void LinkViews(MLinker* a, MLinker* b);

    virtual bool UpdateView() = 0;
    virtual void ClearViewSelection() = 0;

signals:
    void ObjectManagerDying(MLinker* view);

protected slots:
    virtual void AttributeChanged(const changedAttributes& change);

protected:
    virtual void PrimarySelectorStatusChanged(bool isPrimary);

    void Link(MLinker* other);
    void AddLinkingView(MLinker* other);
    void Unlink(MLinker* other);
    void UnlinkSource(MLinker* other);
    void UnlinkDestination(MLinker* other);

private:
    bool mPrimarySelector = false;
    // Becomes null by itself when the layers are deleted before the view.
    QPointer<MAttributes> mAttributes;
    bool mChangingPrimary = false;
    QSet<MLinker*> mLinkedViews;
    QSet<MLinker*> mLinkingViews;
};
