"""The bench itself: X input reaches a focused Wine window, right-hand keys go
by keycode. When these fail, the program's scenarios cannot be trusted."""

from harness import Scenario


def test_typed_keys_reach_focused_notepad(t: Scenario) -> None:
    pad = t.notepad()
    t.x.type("abc")
    t.wait_for(lambda: pad.text() == "abc", 10, what='"abc" in notepad')


def test_right_shift_by_keycode_shifts_letters(t: Scenario) -> None:
    pad = t.notepad()
    shift_r = t.x.right("shift")
    t.check(shift_r != t.x.keycode("Shift_L"), "right and left Shift have distinct keycodes")
    t.x.keydown(shift_r)
    try:
        t.x.key("a")
    finally:
        t.x.keyup(shift_r)
    t.x.key("b")
    t.wait_for(lambda: pad.text() == "Ab", 10, what='"Ab" in notepad')
