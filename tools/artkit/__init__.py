"""The art kit: what every level's art script and the shell's are drawn with.

    svg        SVG shapes as text (rect, circ, path, g, glow, ...)
    palette    the materials of room art (wood, brass, iron, paper, outline)
    ui         the app's palette and the small drawings of its controls
    timeline   children of clips (A, C, R, K; place_art, place_clip, place_text)
    textfield  text fields that show a catalogue text (say) in the player's language
    library    the library being drawn: begin, doc, art, clip, write_library
    pieces     containers that open, padlocks, frames, furniture, the look-closer badge
    zoom       zoom shots (St, zoom, target_zoom), scene clips, item clips
    kinds      one module per puzzle kind: its pieces (dials, pads, buttons, tiles)
    layout     where the level clip puts its controls
    levelclip  the level clip around a level's scenes (tools/levelkit.py)
    checks     layout checks of a level's presses
    preview    a preview library of every scene look and close-up state

docs/levels.md ("Art kit") shows how a level's art script uses it.
"""
