#pragma once
// The report composer page "TfmRapport" (page 5 of the main window): the thumbnails of the
// measurements collected, the two lists of printable items (footprint views; notes, results
// and graphs), the mock-up page of six cells, and the print and attachment buttons. The
// data it keeps is the plain TComposer of composer.h.
#include "compare/composer.h"
#include "model/hookstate.h"

#include <QWidget>

#include <array>
#include <functional>

class QLabel;
class QListWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TF_Data;
class TfmCompChild;

inline constexpr int kPageRapport = 5;

class TfmRapport : public QWidget {
    Q_OBJECT
public:
    static constexpr int CADRE_WIDTH = 194, CADRE_HEIGHT = 150, CADRE_ESPACE = 6;

    explicit TfmRapport(TF_Data& data, QWidget* parent = nullptr);
    ~TfmRapport() override;

    TComposer Composer;

    // Thumbnails rebuilt from the comparison children, cells emptied.
    void InitRapport(const std::vector<TfmCompChild*>& children);
    // Enables the list items allowed for a measurement kind.
    void MajPrintSel(TTypeAcq kind);
    // Selects thumbnail i.
    void SelectVignette(int i);
    // "Ajouter": the measurement browser (fmLoad) in its comparison mode; after a
    // choice, a thumbnail of the measurement at the database cursor with the browser's picture.
    void B_AddClick();
    // Appends a thumbnail, shows it and selects it.
    void CreateVignette(std::unique_ptr<TVignette> v);
    // Thumbnail "Supprimer".
    void DeleteVignette(int i);
    // Double-click on an item of either list (footprint items read their check box).
    void ItemDoubleClicked(QTreeWidgetItem* item);
    // Cell pop-up "Supprimer" and "Editer la note perso".
    void DeleteCadre(int i);
    // Drag and drop: a one-cell item dropped on another one-cell cell exchanges the two.
    bool DropCadre(int from, int to);
    void EditNote(int i);
    // "RAZ", "Insérer une image", "Imprimer", "Attacher à l'examen".
    void RAZ();
    void InsertImage();
    void Print();
    // The attached file's name; empty on failure (with the message "Echec... ").
    QString AttachToExam();
    // Redraws the mock-up from the cells.
    void RefreshCells();

    QTreeWidgetItem* FootprintItem(int printType) const;
    QTreeWidgetItem* GlobalItem(int printType) const;

    QListWidget* lstVignettes;
    QTreeWidget* TVEmpreintes;
    QTreeWidget* TVGlob;
    QWidget* P_Feuille;
    std::array<QLabel*, NB_CADRES> cadres{};
    QToolButton* B_Add;
    QToolButton* B_RAZ;
    QToolButton* B_Photo;
    QToolButton* B_Print;

    // Not ports: test seams (the dialogs) and the messages, which the registration hands to the
    // main window.
    // The free-text dialog ("Saisissez votre texte"); false when cancelled.
    std::function<bool(QString& text)> AskText;
    // The picture-open dialog; empty when cancelled.
    std::function<QString()> AskPicture;
    // Messages of the attachment.
    std::function<void(const QString&)> ShowMessage;
    // Every hook above with whether it is set.
    THookStates HookStates() const {
        return {HookState("AskText", AskText), HookState("AskPicture", AskPicture),
                HookState("ShowMessage", ShowMessage)};
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TF_Data& data_;
};

// The window of the run (a value of the run, not a setting).
extern TfmRapport* fmRapport;
