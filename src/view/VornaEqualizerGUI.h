#pragma once

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "PluginProcessor.h"
#include "ui/DarkPopupMenuLook.h"
#include "view/BandTypes.h"
#include "view/BrandLogoNameOver.h"
#include "view/HoverTooltip.h"
#include "view/LayeredPicture.h"
#include "view/NativeWindowVisibility.h"
#include "view/PlotArea.h"

/** The equalizer's main view: the response graph, the band inspector (type and mode buttons, seven
    knobs), the power toggle, the add and delete buttons, the default-new-band-mode buttons and the
    brand logo. It polls the processor every 33 ms (less often at rest) and edits bands only through
    the processor's undoable band operations.

    Its code is in files named for their part: VornaEqualizerGUI.cpp (building it, its keys and its
    tick), MainViewLayout.cpp, MainViewPainting.cpp, MainViewRefresh.cpp (what the tick repaints),
    MainViewInspector.cpp (the inspector's behaviour, selecting, adding and deleting bands) and
    MainViewLooks.cpp (the nested looks); the nested graph's in GraphPainting.cpp and
    GraphInteraction.cpp. */
class VornaEqualizerGUI : public juce::Component,
                          public juce::Timer
{
public:
    using BandType = VornaEqualizerAudioProcessor::BandType;
    using BandMode = VornaEqualizerAudioProcessor::BandMode;
    using BandParameters = VornaEqualizerAudioProcessor::BandParameters;

    /** How the inspector arranges itself for the selection. */
    enum InspectorLayoutMode : int
    {
        noBand = 0,
        staticBand = 1,
        passFilterBand = 2,
        dynamicBand = 3
    };

    /** Entries of `palette`. */
    enum PaletteEntry : int
    {
        accentColour = 0,
        accentLightColour,
        curveGlowColour,
        spectrumLineColour,
        spectrumFillTopColour,
        spectrumFillBottomColour,
        dynamicAccentColour,
        dynamicFillTopColour,
        dynamicFillBottomColour,
        staticNodeColour,
        dynamicNodeColour,
        numPaletteEntries
    };

    //==============================================================================
    /** The frequency-response graph of the upper panel: spectrum, grid, combined curves, nodes,
        and the mouse and wheel editing of bands (GraphPainting.cpp, GraphInteraction.cpp). */
    class GraphComponent : public juce::Component
    {
    public:
        /** One active band as the curves see it. */
        struct CurveBand
        {
            int type = 0;
            float frequency = 1000.0f;
            float q = 1.0f;
            float gain = 0.0f;
            float effectiveGain = 0.0f;

            bool operator== (const CurveBand&) const noexcept;
        };

        /** The combined curves of one paint. */
        struct CurveData
        {
            juce::Path staticCurve;
            juce::Path dynamicCurve;
            juce::Path dynamicArea;
            bool isValid = false;
            bool showDynamic = false;
        };

        /** The published spectrum, one value per point. */
        using Spectrum = std::array<float, OutputAnalyser::numPoints>;

        /** Everything the graph's painting is drawn from but its size and the spectrum; the view's
            tick compares it with what it last asked to be painted. */
        struct Scene
        {
            bool powerOn = false;
            double sampleRate = 0.0;
            int selectedBandIndex = -1;
            int hoveredBandIndex = -1;
            std::array<VornaEqualizerAudioProcessor::BandSnapshot, VornaEqualizerAudioProcessor::numBandSlots> bands {};

            /** Whether the two are painted alike: with power off always; else the same in all but
                dynamic gains a thousandth of a decibel apart or less. */
            bool paintsLike (const Scene&) const noexcept;
        };

        explicit GraphComponent (VornaEqualizerGUI& ownerView);
        ~GraphComponent() override;

        void mouseMove (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
        void paint (juce::Graphics&) override;

        /** The slot of the node at a point (graph coordinates), or -1. */
        int hitTestBand (juce::Point<float> position) const;

        /** True from a press on a node until its release. */
        bool isDraggingNode() const noexcept { return draggedBandIndex >= 0; }

        /** The corner size of the graph's rounded panel: a fraction of the owner's width. */
        float getCornerSize() const;

        CurveData buildCurves (juce::Rectangle<float> plot) const;
        void drawGrid (juce::Graphics&, juce::Rectangle<float> plot) const;

        Scene readScene() const;
        Spectrum readSpectrum() const;

        /** The spectrum the graph shows: the one it was made with, then the last one set. */
        const Spectrum& getShownSpectrum() const noexcept { return shownSpectrum; }

        /** Makes the graph show this spectrum from its next paint; asks for no repaint. */
        void setShownSpectrum (const Spectrum& spectrum) noexcept { shownSpectrum = spectrum; }

        /** The part of the graph that the spectrum and its outline can cover. */
        juce::Rectangle<int> getSpectrumArea() const;

        /** Where the graph is drawn differently with one spectrum than with the other: upright
            strips across the plot, each from above the higher to below the lower of the two
            outlines within it. Empty when no point of them is drawn a sixteenth of a pixel or more
            apart from the other. */
        juce::RectangleList<int> getSpectrumChange (const Spectrum& from, const Spectrum& to) const;

    private:
        friend struct VornaEqualizerGUITestAccess;

        /** The plot area for the graph's current size and the owner's width. */
        PlotArea getPlotArea() const;

        /** The graph's painting in its three layers: the panel's background, the spectrum over it
            (only what reaches into an area of the graph, when one is given), and the grid, curves,
            nodes and hint over both. */
        void drawBackground (juce::Graphics&) const;
        void drawSpectrum (juce::Graphics&, const Spectrum&, std::optional<juce::Rectangle<int>> area = {}) const;
        void drawAboveSpectrum (juce::Graphics&);
        void drawPowerOff (juce::Graphics&) const;

        /** Paints from the picture, first drawn again where what it shows changed; false (nothing
            painted) where the context's device pixels are not whole pixels of the graph, and for
            the first paint of a scene, which draws itself (while the bands move, each paint has a
            scene of its own). */
        bool paintFromPicture (juce::Graphics&);

        /** How far the spectrum's outline and its edge pixels reach around its points. */
        float getSpectrumReach() const noexcept;

        /** The spectrum's points whose lines, fill or outline reach into a span of columns. */
        juce::Range<int> getSpectrumPointsReaching (const PlotArea&, float left, float right) const noexcept;

        void drawCurves (juce::Graphics&, juce::Rectangle<float> plot);

        /** The active bands as the curves see them, in slot order. */
        std::vector<CurveBand> collectCurveBands() const;
        CurveData buildCurvesFor (const std::vector<CurveBand>&, juce::Rectangle<float> plot) const;

        /** The curves' stroked outlines as last drawn, and what they were drawn from: a paint with
            the same bands, sample rate, plot, view width and pixel scale fills them again rather
            than building and stroking the curves anew (a repaint of the moving spectrum). */
        struct CurveOutlines
        {
            std::vector<CurveBand> bands;
            double sampleRate = 0.0;
            juce::Rectangle<float> plot;
            float viewWidth = 0.0f, pixelScale = 0.0f;

            CurveData curves;
            juce::Path staticGlow, staticLine, dynamicLine;
        };

        std::optional<CurveOutlines> curveOutlines;
        void drawNode (juce::Graphics&, const PlotArea&, int slot,
                       const VornaEqualizerAudioProcessor::BandSnapshot&) const;
        void drawHint (juce::Graphics&, const PlotArea&) const;

        /** Takes the slot of the node under the pointer (-1 for none), repainting when it changes. */
        void setHoveredBand (int slot);

        /** Ends a node drag: commits its "Move Band" transaction and forgets the dragged slot. */
        void endNodeDrag();

        /** What the picture is drawn from: the graph's size, the scale of its device pixels, the
            view's width and the scene. */
        struct PictureInputs
        {
            int width = 0, height = 0, scale = 0, viewWidth = 0;
            Scene scene;

            bool drawsLike (const PictureInputs&) const noexcept;
        };

        VornaEqualizerGUI& owner;
        Spectrum shownSpectrum {};

        // The painting kept between paints, and what it was drawn from; the inputs of the last
        // paint drawn without it. Off, every paint draws itself (as the tests compare with).
        bool usesPicture = true;
        LayeredPicture picture;
        std::optional<PictureInputs> pictureInputs, lastDrawnInputs;
        Spectrum pictureSpectrum {};

        int hoveredBandIndex = -1;
        int draggedBandIndex = -1;
        VornaEqualizerAudioProcessor::StateGeneration dragStateGeneration = 0;
        juce::Point<float> mouseDownPosition;
        BandParameters dragStartParameters;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GraphComponent)
    };

    //==============================================================================
    /** The seven inspector knobs. */
    class RotaryLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        explicit RotaryLookAndFeel (VornaEqualizerGUI& ownerView) : owner (ownerView) {}
        ~RotaryLookAndFeel() override = default;

        void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                               float sliderPosProportional, float rotaryStartAngle,
                               float rotaryEndAngle, juce::Slider&) override;

        /** The framework's value box, with the font and justification the layout gave the knob. */
        juce::Label* createSliderTextBox (juce::Slider&) override;

    private:
        VornaEqualizerGUI& owner;
    };

    /** "+ Add Band", "Delete Band" and the selected band's mode buttons. */
    class ButtonLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        explicit ButtonLookAndFeel (VornaEqualizerGUI& ownerView) : owner (ownerView) {}
        ~ButtonLookAndFeel() override = default;

        void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                                   bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
        void drawButtonText (juce::Graphics&, juce::TextButton&,
                             bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    private:
        VornaEqualizerGUI& owner;
    };

    /** The two default-new-band-mode buttons. */
    class DefaultModeButtonLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        explicit DefaultModeButtonLookAndFeel (VornaEqualizerGUI& ownerView) : owner (ownerView) {}
        ~DefaultModeButtonLookAndFeel() override = default;

        void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                                   bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
        void drawButtonText (juce::Graphics&, juce::TextButton&,
                             bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    private:
        VornaEqualizerGUI& owner;
    };

    /** The six band-type toggles: a stroked picture of each filter shape. */
    class BandTypeButtonLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        explicit BandTypeButtonLookAndFeel (VornaEqualizerGUI& ownerView) : owner (ownerView) {}

        void drawToggleButton (juce::Graphics&, juce::ToggleButton&,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    private:
        VornaEqualizerGUI& owner;
    };

    /** The power toggle: a power symbol. */
    class PowerButtonLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        explicit PowerButtonLookAndFeel (VornaEqualizerGUI& ownerView) : owner (ownerView) {}

        void drawToggleButton (juce::Graphics&, juce::ToggleButton&,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    private:
        VornaEqualizerGUI& owner;
    };

    /** The graph's context menu and its "Add Band" sub-menu: the dark menus (outlines centred on
        the panel's edges), with text sized from the view's width. */
    class DropdownLookAndFeel : public DarkPopupMenuLook
    {
    public:
        explicit DropdownLookAndFeel (VornaEqualizerGUI& ownerView) : DarkPopupMenuLook (Outline::onEdges), owner (ownerView) {}

        juce::Font getPopupMenuFont() override;
        void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                        int& idealWidth, int& idealHeight) override;

    protected:
        void drawPopupMenuItemContent (juce::Graphics&, const juce::Rectangle<int>& area, const juce::Rectangle<int>& row,
                                       const juce::String& text, bool isTicked, bool hasSubMenu, juce::Colour textColour) override;

    private:
        VornaEqualizerGUI& owner;
    };

    /** One knob of a knob row: the slider to place and where its caption column goes. */
    struct KnobLayoutSlot
    {
        juce::Slider* slider = nullptr;
        juce::Rectangle<float>* captionBounds = nullptr;
    };

    //==============================================================================
    explicit VornaEqualizerGUI (VornaEqualizerAudioProcessor&);
    ~VornaEqualizerGUI() override;

    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;
    void timerCallback() override;

    int getInspectorLayoutMode() const;

    //==============================================================================
    // The operations the graph shares with the inspector.

    /** Selects the slot when it is active (else none), then refreshes the controls and repaints. */
    void selectBand (int index);

    /** Adds a band of the given type at a point of the graph (graph coordinates), in the default
        new-band mode; returns its slot, or -1 when all ten slots are in use. */
    int addBandAtPosition (juce::Point<float> position, BandType type);

    /** The active slot nearest to an index (the lower one at equal distance), or -1. */
    int findClosestAvailableBandIndex (int index) const;

    void syncSelectedBandControls();
    void updateControlStates();

    /** True while a mouse button is held on one of the seven knobs. */
    bool isAnyBandControlBeingDragged() const;

    /** True while a knob is held and its gesture still edits the state it began on: the knobs then
        show what the user is dragging, not the band table. */
    bool isKnobGestureEditing() const;

    /** The context menu for a press on the graph at a position (graph coordinates) that hit a slot
        (-1 for none). */
    void showGraphContextMenu (juce::Point<float> position, int hitBandIndex);

    //==============================================================================
    /** "power" is on (its raw value at least 0.5); a missing parameter counts as off. */
    bool isPowerOn() const;

    /** "defaultMode" is Dynamic (its raw value at least 0.5); a missing parameter counts as Static. */
    bool isDefaultModeDynamic() const;

    juce::Colour getPaletteColour (PaletteEntry entry) const noexcept { return palette[(size_t) entry]; }

    VornaEqualizerAudioProcessor& getProcessor() const noexcept { return processor; }
    int getSelectedBandIndex() const noexcept { return selectedBandIndex; }

private:
    friend struct VornaEqualizerGUITestAccess;

    // Layout
    void layoutInspectorRail();
    void layoutInspectorZones (juce::Rectangle<float> inspector, float revealAmount);
    void layoutKnobGroup (juce::Rectangle<float> area, std::initializer_list<KnobLayoutSlot> slots, float gapRatio);
    void applyValueBoxLayout (juce::Slider& knob, int boxWidth, int boxHeight, float fontHeight);

    /** The knob property that holds its value box's font height. */
    static constexpr const char* valueFontHeightProperty = "valueFontHeight";

    /** A knob's value box: its first child that is a label. */
    static juce::Label* findValueBox (const juce::Slider& knob);

    /** The value box's plain font of a height, centred at the top; each set only when it differs. */
    static void applyValueBoxFont (juce::Label& valueBox, float fontHeight);

    // Painting
    /** Everything the view's own painting is drawn from: the backdrop (background, outer card and
        the panels' chrome) and the inspector's cards and captions within the inspector panel. */
    struct PaintInputs
    {
        float scale = 0.0f;
        juce::Point<int> positionInWindow;
        int width = 0, height = 0;
        bool powerOn = false;
        juce::Rectangle<float> graphPanel, inspectorPanel;

        int layoutMode = noBand;
        juce::String typeTitle;
        float revealAmount = 0.0f;
        std::array<juce::Rectangle<float>, 14> inspectorAreas;

        bool hasSameBackdrop (const PaintInputs&) const noexcept;
        bool operator== (const PaintInputs&) const noexcept;
    };

    PaintInputs getPaintInputs (float scale) const;
    void drawBackdrop (juce::Graphics&) const;
    void drawInspectorContent (juce::Graphics&) const;

    /** Blits the view's own painting from its picture, redrawn first where what it is drawn from
        changed; false (nothing drawn) where the context's pixels are not whole pixels of the view. */
    bool drawFromPicture (juce::Graphics&);
    void redrawPicture (const PaintInputs&);

    /** Keeps drawing away from what the graph covers with its opaque background anyway; true when
        that leaves nothing to draw. */
    bool excludeGraphInterior (juce::Graphics&) const;
    void drawPanelChrome (juce::Graphics&, juce::Rectangle<float> area, bool isGraphPanel) const;
    void drawEmptyState (juce::Graphics&) const;
    juce::String getSelectedBandTypeTitle() const;
    void drawInspectorZone (juce::Graphics&, juce::Rectangle<float> area, juce::Colour colour, const juce::String& title) const;
    void drawSegmentedChrome (juce::Graphics&, juce::Rectangle<float> area, juce::Colour colour) const;
    void drawCaption (juce::Graphics&, juce::Rectangle<float> area, const juce::String& text) const;

    // Refresh
    /** What the view's own painting of its panels is drawn from, besides the size. */
    struct PanelScene
    {
        bool powerOn = false;
        int layoutMode = noBand;
        int selectedBandType = -1;
        float revealAmount = 0.0f;

        bool operator== (const PanelScene&) const noexcept;
    };

    PanelScene readPanelScene() const;

    /** True while the view is on a window that cannot be seen: the view or one of its parents
        hidden, or the window not viewable (minimised, unmapped, inside a hidden host window; found
        within a few ticks). A view on no window at all is not hidden: its repaints reach no screen
        anyway. */
    bool isHiddenFromUser();

    /** Asks to repaint what is drawn differently from what the tick last asked to be painted (or
        everything): the whole graph when its scene changed, else where the spectrum moved when
        only it moved; the inspector panel when its scene changed, the graph panel too when power did.
        True when it asked for anything. */
    bool repaintWhatChanged (bool everything);

    /** Sets the tick's rate from whether it saw a change: the full rate while things change and for
        a second after, then the resting rate. */
    void followChanges (bool changed);
    void setTickInterval (int milliseconds);
    void repaintPanel (juce::Rectangle<float> panel);

    /** Takes what is shown now as what was last asked to be painted. */
    void rememberPaintedScenes();

    // Inspector
    void configureSlider (juce::Slider&, std::function<juce::String (double)> formatter,
                          std::function<std::optional<double> (const juce::String&)> parser);
    void configureKnobs();
    void configureBandTypeButton (juce::ToggleButton& button, BandType type, const juce::String& title);
    void applyInspectorToSelectedBand();
    void setSelectedBandMode (BandMode mode);
    void setInspectorBandTypeSelection (BandType type);
    void deleteSelectedBand();
    void setDefaultMode (BandMode mode);
    bool isSelectedBandActive() const;
    std::array<juce::Slider*, 7> getKnobs() noexcept;
    std::array<juce::ToggleButton*, numBandTypes> getTypeButtons() noexcept; // in BandType's order

    void onAddBandClick();
    void onDeleteBandClick();
    void onDefaultStaticClick();
    void onDefaultDynamicClick();
    void onBandStaticClick();
    void onBandDynamicClick();
    void onBandTypeButtonClick (juce::ToggleButton& button);
    void onKnobValueChange();
    void onKnobDragStart();
    void onKnobDragEnd();

    // The graph's menu
    /** The graph's context menu for a press that hit a slot (-1 for none), not yet shown. */
    juce::PopupMenu createGraphContextMenu (int hitBandIndex);

    /** What a chosen item of the graph's context menu does; nothing once the view is gone. */
    static void onGraphContextMenuResult (juce::Component::SafePointer<VornaEqualizerGUI> view, int itemId,
                                          juce::Point<float> position, int hitBandIndex);

    //==============================================================================
    VornaEqualizerAudioProcessor& processor;
    GraphComponent graph;

    RotaryLookAndFeel rotaryLookAndFeel;
    ButtonLookAndFeel buttonLookAndFeel;
    DefaultModeButtonLookAndFeel defaultModeButtonLookAndFeel;
    BandTypeButtonLookAndFeel bandTypeButtonLookAndFeel;
    PowerButtonLookAndFeel powerButtonLookAndFeel;
    DropdownLookAndFeel dropdownLookAndFeel;

    juce::ToggleButton powerButton;
    juce::TextButton addBandButton;
    juce::TextButton deleteBandButton;
    juce::TextButton defaultStaticButton;
    juce::TextButton defaultDynamicButton;
    juce::TextButton bandStaticButton;
    juce::TextButton bandDynamicButton;
    juce::ToggleButton bellTypeButton, lowShelfTypeButton, highShelfTypeButton,
                       highPassTypeButton, lowPassTypeButton, notchTypeButton;
    juce::Slider frequencySlider, gainSlider, qSlider, thresholdSlider, rangeSlider, attackSlider, releaseSlider;

    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> powerAttachment;

    int selectedBandIndex = -1;
    bool isSyncingControls = false;

    // The state a knob gesture (a drag, a wheel step, a typed value) began on; none between gestures.
    std::optional<VornaEqualizerAudioProcessor::StateGeneration> knobGestureStateGeneration;
    float dynamicRevealAmount = 0.0f;
    int lastInspectorLayoutMode = noBand;

    juce::Rectangle<float> graphPanelBounds, inspectorPanelBounds;
    juce::Rectangle<float> inspectorRailBounds, emptyStateBounds, primaryZoneBounds, dynamicZoneBounds;
    juce::Rectangle<float> typeZoneBounds, modeZoneBounds, staticModeButtonBounds, dynamicModeButtonBounds;
    juce::Rectangle<float> frequencyCaptionBounds, gainCaptionBounds, qCaptionBounds, thresholdCaptionBounds,
                           rangeCaptionBounds, attackCaptionBounds, releaseCaptionBounds;

    BrandLogoNameOver brandLogo;

    // The tick: every 33 ms while anything changes; at rest, after a second without a change, every
    // 100 ms (a change from outside shows within a tenth of a second, then at the full rate); while
    // hidden every 250 ms.
    static constexpr int tickMilliseconds = 33, restingTickMilliseconds = 100, hiddenTickMilliseconds = 250;
    static constexpr int ticksBeforeResting = 1000 / tickMilliseconds;
    int quietTicks = 0;

    // What the tick last asked to be painted; while the view is hidden the tick does nothing and
    // the first tick it is seen again repaints everything.
    NativeWindowVisibility windowVisibility;
    static constexpr int ticksBetweenWindowChecks = 4;
    int ticksSinceWindowCheck = 0;
    GraphComponent::Scene paintedGraphScene;
    PanelScene paintedPanelScene;
    bool repaintEverythingWhenShown = false;

    std::array<juce::Colour, numPaletteEntries> palette;

    // The view's own painting changes only with the size, the power and the layout: the timer's
    // repaints blit it from this picture, drawn with solid rows where a gradient allows. Off, every
    // paint draws everything itself with plain gradient fills (as the tests compare with).
    bool usesPaintShortcuts = true;
    juce::Image picture, inspectorBackdrop;
    PaintInputs pictureInputs;

    // Shows the band-type buttons' titles on hover, in front of the other children.
    HoverTooltip typeButtonTooltips { *this, 600 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VornaEqualizerGUI)
};
