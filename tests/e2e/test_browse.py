"""Browse Episodes in a real terminal: a find typed, a row chosen among episodes of equal
number and title, and Change Working Episode then editing exactly that record."""

import unittest

import records as r
from terminal import ProgramTest


class BrowseEpisodes(ProgramTest):
    def test_the_row_chosen_is_the_record_that_change_working_episode_edits(self):
        # Equal numbers load in the reverse of their file order: Bo's, Ada's, then Seven.
        ada = r.episode(5, b"Same", director=b"Ada")
        bo = r.episode(5, b"Same", director=b"Bo")
        seven = r.episode(7, b"Seven", director=b"Cy")
        t = self.start({"vektaris.dat": r.series(ada, bo, seven)})
        t.dismiss_start()
        t.keys("M-b")
        t.wait_for("Browse Episodes")
        t.wait_for("3 of 3 episodes")
        t.type("SAME")
        t.wait_for("2 of 3 episodes")
        # Enter in the find goes to the list; Down to its second row, Ada's.
        t.keys("Enter", "Down")
        t.wait_for("Director: Ada")
        t.keys("Enter")
        t.wait_gone("Browse Episodes")
        t.keys("M-c")
        t.wait_for("Add / Edit An Episode")
        t.wait_for("Ada")
        t.keys("Tab")
        t.type("Renamed")
        t.keys("Enter")
        t.wait_gone("Add / Edit An Episode")
        self.assertEqual(t.quit(r.saved(1)), 0)
        saved = r.parse(t.file("vektaris.dat"))
        self.assertEqual([(e.number, r.text(e.title), r.text(e.director)) for e in saved],
                         [(5, b"Same", b"Bo"), (5, b"Renamed", b"Ada"), (7, b"Seven", b"Cy")])


if __name__ == "__main__":
    unittest.main()
