"""Every command flow in a real terminal, checked on the screen and in the files' bytes."""

import unittest

import records as r
from terminal import ProgramTest

CFG = "vektaris.cfg"


def cfg(series, episode):
    return f"{series} {episode}".encode()


class StartUp(ProgramTest):
    def test_the_about_box_comes_first_and_the_load_box_only_after_it(self):
        t = self.start()
        screen = t.wait_for("Database Library")
        for text in (" About ", "The Vektaris", "Version 1.0", " OK "):
            self.assertIn(text, screen)
        self.assertNotIn("Can't Load", screen)
        t.keys("Escape")
        t.close_box("Error", r.load_failure(1))
        self.assertEqual(t.quit(r.saved(1)), 0)

    def test_a_missing_file_shows_its_series_load_failure_text(self):
        for series in range(1, 6):
            with self.subTest(series=series):
                t = self.start({CFG: cfg(series, 0)})
                t.wait_for("Database Library")
                t.keys("Enter")
                screen = t.wait_box("Error", r.load_failure(series))
                if series == 3:
                    self.assertNotIn("new...", screen)
                t.keys("Enter")
                t.wait_gone(" Error ")
                self.assertEqual(t.quit(r.saved(series)), 0)
                # The new series starts empty, and its save creates its file.
                self.assertEqual(t.file(r.file_name(series)), b"")
                self.assertEqual(t.file(CFG), cfg(series, 0))

    def test_a_present_file_is_loaded_and_its_first_episode_becomes_the_working_one(self):
        for series in range(1, 6):
            with self.subTest(series=series):
                data = r.series(r.episode(12, b"Twelve"), r.episode(30, b"Thirty"))
                t = self.start({CFG: cfg(series, 99), r.file_name(series): data})
                t.wait_for("Database Library")
                t.keys("Enter")
                t.close_box("Message", r.loaded(series))
                self.assertEqual(t.quit(r.saved(series)), 0)
                self.assertEqual(t.file(r.file_name(series)), data)
                self.assertEqual(t.file(CFG), cfg(series, 12))

    def test_the_configuration_is_written_only_after_the_exit_save_box(self):
        t = self.start({"vekthst.dat": r.episode(12, b"Twelve"), CFG: b"4 0"})
        t.dismiss_start()
        t.keys("M-x")
        t.wait_box("Message", r.saved(4))
        self.assertEqual(t.file(CFG), b"4 0")
        t.keys("Enter")
        self.assertEqual(t.exit_status(), 0)
        self.assertEqual(t.file(CFG), b"4 12")

    def test_the_remembered_working_episode_stays_when_the_series_file_is_missing(self):
        t = self.start({CFG: b"3 12"})
        t.dismiss_start()
        self.assertEqual(t.quit(r.saved(3)), 0)
        self.assertEqual(t.file(CFG), b"3 12")

    def test_about_opens_from_alt_a_and_from_its_menu(self):
        t = self.start()
        t.dismiss_start()
        for keys in (["M-a"], ["M-Space", "Enter"]):
            with self.subTest(keys=keys):
                t.keys(*keys)
                t.wait_for("Database Library")
                t.keys("Enter")
                t.wait_gone("Database Library")
        self.assertEqual(t.quit(r.saved(1)), 0)


class LoadAndSave(ProgramTest):
    def test_save_writes_the_list_in_number_order_with_zero_links(self):
        unordered = r.series(r.episode(7, b"Seven", link=b"\xff" * 4), r.episode(3, b"Three"),
                             r.episode(5, b"Five", link=b"\x01\x02\x03\x04"))
        t = self.start({"vektaris.dat": unordered})
        t.dismiss_start()
        t.keys("M-v")
        t.close_box("Message", r.saved(1))
        saved = r.parse(t.file("vektaris.dat"))
        self.assertEqual([e.number for e in saved], [3, 5, 7])
        self.assertEqual({e.link for e in saved}, {b"\0" * 4})
        self.assertEqual(t.quit(r.saved(1)), 0)
        self.assertEqual(t.file(CFG), b"1 3")

    def test_save_from_the_series_menu(self):
        t = self.start()
        t.dismiss_start()
        t.keys("M-s", "s")
        t.close_box("Message", r.saved(1))
        self.assertEqual(t.file("vektaris.dat"), b"")
        self.assertEqual(t.quit(r.saved(1)), 0)

    def test_load_discards_what_is_in_memory_and_reads_the_file_again(self):
        data = r.series(r.episode(3, b"Three"), r.episode(5, b"Five"), r.episode(7, b"Seven"))
        t = self.start({"vektaris.dat": data})
        t.dismiss_start()
        t.keys("M-d")
        t.keys("M-t")
        t.wait_for("Library Statistics")
        self.assertEqual(self.count_shown(t), "2")
        t.keys("Enter")
        t.keys("M-l")
        t.close_box("Message", r.loaded(1))
        t.keys("M-s", "l")
        t.close_box("Message", r.loaded(1))
        t.keys("M-t")
        t.wait_for("Library Statistics")
        self.assertEqual(self.count_shown(t), "3")
        t.keys("Enter")
        self.assertEqual(t.quit(r.saved(1)), 0)
        self.assertEqual(t.file("vektaris.dat"), data)

    @staticmethod
    def count_shown(t):
        lines = t.lines()
        row = next(i for i, line in enumerate(lines) if "number of episodes" in line)
        return lines[row + 2].strip("░║ ")


class DeleteWorkingEpisode(ProgramTest):
    def test_delete_takes_the_working_episode_and_its_successor_becomes_working(self):
        data = r.series(r.episode(3, b"Three"), r.episode(5, b"Five"), r.episode(7, b"Seven"))
        cases = [
            (["M-d"], [5, 7], b"1 5"),
            (["M-e", "d"], [5, 7], b"1 5"),
            (["M-d", "M-d", "M-d"], [], b"1 0"),
            # The fourth finds no working episode: nothing goes and the number becomes -1.
            (["M-d", "M-d", "M-d", "M-d"], [], b"1 -1"),
        ]
        for keys, left, configuration in cases:
            with self.subTest(keys=keys):
                t = self.start({"vektaris.dat": data})
                t.dismiss_start()
                t.keys(*keys)
                self.assertEqual(t.quit(r.saved(1)), 0)
                self.assertEqual([e.number for e in r.parse(t.file("vektaris.dat"))], left)
                self.assertEqual(t.file(CFG), configuration)

    def test_deleting_the_last_record_makes_its_predecessor_working(self):
        data = r.series(r.episode(3, b"Three"), r.episode(5, b"Five"), r.episode(7, b"Seven"))
        t = self.start({"vektaris.dat": data})
        t.dismiss_start()
        self.choose_second_title(t)
        t.keys("M-d")
        self.assertEqual(t.quit(r.saved(1)), 0)
        self.assertEqual([e.number for e in r.parse(t.file("vektaris.dat"))], [3, 5])
        self.assertEqual(t.file(CFG), b"1 5")

    @staticmethod
    def choose_second_title(t):
        t.keys("M-i")
        t.wait_for("Please Choose An Episode")
        # Titles are listed in byte order; "Seven" is the second of Five, Seven, Three.
        t.keys("Down", "Enter")
        t.wait_gone("Please Choose An Episode")


class Statistics(ProgramTest):
    def report(self, data):
        t = self.start({"vektaris.dat": data})
        t.dismiss_start()
        t.keys("M-t")
        screen = t.wait_for("Library Statistics")
        lines = t.lines()
        count_row = next(i for i, l in enumerate(lines) if "number of episodes" in l) + 2
        total_row = next(i for i, l in enumerate(lines) if "total price" in l) + 2
        shown = lines[count_row][14:66].strip(), lines[total_row][14:66].strip()
        t.keys("Enter")
        t.wait_gone("Library Statistics")
        self.assertEqual(t.quit(r.saved(1)), 0)
        return shown, screen

    def test_count_and_total_of_a_prepared_series(self):
        cases = [
            ([], ("0", "$0")),
            ([10, 0, 25], ("3", "$35")),
            ([200] * 300, ("300", "$60000")),
            # Prices from a file outside the dialog's limits are added as they are.
            ([-50, 20], ("2", "$-30")),
            ([2**31 - 1, 2**31 - 1], ("2", "$4294967294")),
        ]
        for prices, expected in cases:
            with self.subTest(prices=prices[:3], count=len(prices)):
                data = r.series(*(r.episode(i + 1, b"E%d" % i, price=p)
                                  for i, p in enumerate(prices)))
                shown, screen = self.report(data)
                self.assertEqual(shown, expected, screen)

    def test_from_the_reports_menu_the_box_closes_with_esc(self):
        t = self.start()
        t.dismiss_start()
        t.keys("M-r", "s")
        t.wait_for("The total price of your collection is:")
        t.keys("Escape")
        t.wait_gone("Library Statistics")
        self.assertEqual(t.quit(r.saved(1)), 0)


class ChangeSeries(ProgramTest):
    def open_chooser(self, t, saved_series):
        t.keys("M-s", "c")
        t.close_box("Message", r.saved(saved_series))
        screen = t.wait_for("What series do you want to use?")
        for title in ("The Original Series", "The Animated Series", "The Outer Reach",
                      "Harbor Station", "Wayfarer", " Change Series "):
            self.assertIn(title, screen)
        return screen

    def test_each_choice_saves_first_then_loads_the_chosen_series(self):
        for choice in range(5):
            series = choice + 1
            with self.subTest(series=series):
                old = r.series(r.episode(4, b"Four"))
                t = self.start({"vektaris.dat": old, r.file_name(series): old})
                t.dismiss_start()
                t.keys("M-d")
                self.open_chooser(t, 1)
                # Saved before the chooser opened: the delete is on disk.
                self.assertEqual(t.file("vektaris.dat"), b"")
                t.keys(*["Down"] * choice, "Enter")
                if series == 1:
                    t.close_box("Message", r.loaded(1))
                    self.assertEqual(t.quit(r.saved(1)), 0)
                    self.assertEqual(t.file(CFG), b"1 0")
                else:
                    t.close_box("Message", r.loaded(series))
                    self.assertEqual(t.quit(r.saved(series)), 0)
                    self.assertEqual(t.file(CFG), cfg(series, 4))
                    self.assertEqual(t.file(r.file_name(series)), old)

    def test_a_missing_file_of_the_chosen_series_opens_it_empty(self):
        t = self.start()
        t.dismiss_start()
        self.open_chooser(t, 1)
        t.keys("Down", "Down", "Enter")
        screen = t.wait_box("Error", r.load_failure(3))
        self.assertNotIn("new...", screen)
        t.keys("Enter")
        t.wait_gone(" Error ")
        self.assertEqual(t.quit(r.saved(3)), 0)
        self.assertEqual(t.file("vektotr.dat"), b"")
        self.assertEqual(t.file(CFG), b"3 0")

    def test_cancel_and_esc_keep_the_series_but_it_was_saved(self):
        for keys in (["Tab", "Tab", "Enter"], ["Escape"], ["M-c"]):
            with self.subTest(keys=keys):
                data = r.series(r.episode(8, b"Eight"), r.episode(9, b"Nine"))
                t = self.start({"vekthst.dat": data, CFG: b"4 0"})
                t.dismiss_start()
                t.keys("M-d")
                # The chooser opens with the first series marked, whatever is current.
                screen = self.open_chooser(t, 4)
                self.assertIn("(•) The Original Series", screen)
                self.assertEqual(t.file("vekthst.dat"), r.episode(9, b"Nine"))
                t.keys(*keys)
                t.wait_gone("What series do you want to use?")
                self.assertNotIn(" Message ", t.screen())
                self.assertEqual(t.quit(r.saved(4)), 0)
                self.assertEqual(t.file(CFG), b"4 9")


class SetWorkingEpisode(ProgramTest):
    DATA = r.series(r.episode(1, b"Zeta"), r.episode(2, b"alpha"), r.episode(3, b"Mid"),
                    r.episode(4, b"Mid"))

    def test_the_chooser_lists_titles_in_byte_order_once_each(self):
        t = self.start({"vektaris.dat": self.DATA})
        t.dismiss_start()
        t.keys("M-i")
        t.wait_for(" Vektaris Episode List ")
        lines = t.lines()
        top = next(i for i, l in enumerate(lines) if "Please Choose An Episode" in l) + 1
        shown = [lines[top + i][15:65].strip() for i in range(4)]
        self.assertEqual(shown, ["Mid", "Zeta", "alpha", ""])
        t.keys("Escape")
        self.assertEqual(t.quit(r.saved(1)), 0)
        self.assertEqual(t.file(CFG), b"1 1")

    def test_a_chosen_title_becomes_the_working_episode_that_change_opens_on(self):
        t = self.start({"vektaris.dat": self.DATA})
        t.dismiss_start()
        t.keys("M-e", "s")
        t.wait_for("Please Choose An Episode")
        t.keys("End", "Enter")
        t.wait_gone("Please Choose An Episode")
        t.keys("M-c")
        screen = t.wait_for("Add / Edit An Episode")
        self.assertIn("alpha", screen)
        t.keys("Escape")
        t.wait_gone("Add / Edit An Episode")
        # A shared title names the first record that has it.
        t.keys("M-i")
        t.wait_for("Please Choose An Episode")
        t.keys("Home", "Enter")
        t.wait_gone("Please Choose An Episode")
        t.keys("M-d")
        self.assertEqual(t.quit(r.saved(1)), 0)
        self.assertEqual([e.number for e in r.parse(t.file("vektaris.dat"))], [1, 2, 4])
        self.assertEqual(t.file(CFG), b"1 4")

    def test_esc_leaves_the_working_episode(self):
        t = self.start({"vektaris.dat": self.DATA})
        t.dismiss_start()
        t.keys("M-i")
        t.wait_for("Please Choose An Episode")
        t.keys("Down", "Escape")
        t.wait_gone("Please Choose An Episode")
        self.assertEqual(t.quit(r.saved(1)), 0)
        self.assertEqual(t.file(CFG), b"1 1")

    def test_an_empty_series_shows_an_empty_list_and_changes_nothing(self):
        t = self.start({CFG: b"1 6"})
        t.dismiss_start()
        t.keys("M-i")
        t.wait_for("<empty>")
        t.keys("Enter")
        t.wait_gone("Please Choose An Episode")
        self.assertEqual(t.quit(r.saved(1)), 0)
        self.assertEqual(t.file(CFG), b"1 6")


class AddAndChangeEpisode(ProgramTest):
    def test_an_added_episode_goes_in_number_order_and_becomes_working(self):
        data = r.series(r.episode(3, b"Three"), r.episode(7, b"Seven"))
        t = self.start({"vektaris.dat": data})
        t.dismiss_start()
        t.keys("M-p")
        t.wait_for("Add / Edit An Episode")
        t.type("5")
        t.keys("Tab")
        t.type("Five")
        t.keys("Tab", "Tab", "Tab", "Tab", "Tab")
        t.type("12")
        t.keys("Enter")
        t.wait_gone("Add / Edit An Episode")
        self.assertEqual(t.quit(r.saved(1)), 0)
        saved = r.parse(t.file("vektaris.dat"))
        self.assertEqual([(e.number, r.text(e.title), e.price) for e in saved],
                         [(3, b"Three", 0), (5, b"Five", 12), (7, b"Seven", 0)])
        self.assertEqual(t.file(CFG), b"1 5")

    def test_cancelled_add_changes_nothing(self):
        data = r.series(r.episode(3, b"Three"))
        t = self.start({"vektaris.dat": data})
        t.dismiss_start()
        t.keys("M-e", "a")
        t.wait_for("Add / Edit An Episode")
        t.type("9")
        t.keys("Escape")
        t.wait_gone("Add / Edit An Episode")
        self.assertEqual(t.quit(r.saved(1)), 0)
        self.assertEqual(t.file("vektaris.dat"), data)
        self.assertEqual(t.file(CFG), b"1 3")

    def test_change_edits_the_working_episode_in_place(self):
        data = r.series(r.episode(3, b"Three", stars=0xFE00, abstract=b"a\r\nb"),
                        r.episode(7, b"Seven"))
        t = self.start({"vektaris.dat": data})
        t.dismiss_start()
        t.keys("M-c")
        screen = t.wait_for("Add / Edit An Episode")
        self.assertIn("Three", screen)
        # Renumbered to 9: it keeps its place before 7, and the working number stays 3.
        t.type("9")
        t.keys("Tab")
        t.type("Nine")
        t.keys("Enter")
        t.wait_gone("Add / Edit An Episode")
        self.assertEqual(t.quit(r.saved(1)), 0)
        saved = r.parse(t.file("vektaris.dat"))
        self.assertEqual([(e.number, r.text(e.title)) for e in saved], [(9, b"Nine"), (7, b"Seven")])
        # Bits that no box shows, and the abstract, pass through the edit.
        self.assertEqual(saved[0].stars, 0xFE00)
        self.assertEqual(saved[0].abstract[:saved[0].abstract_size], b"a\r\nb")
        self.assertEqual(t.file(CFG), b"1 3")

    def test_change_without_a_working_episode_opens_no_dialog(self):
        t = self.start()
        t.dismiss_start()
        for keys in (["M-c"], ["M-d", "M-c"]):
            t.keys(*keys)
            screen = t.wait_box("Message", "No Working Episode!")
            self.assertNotIn("Add / Edit An Episode", screen)
            t.keys("Enter")
            t.wait_gone("No Working Episode!")
        self.assertEqual(t.quit(r.saved(1)), 0)
        self.assertEqual(t.file(CFG), b"1 -1")


class PrintCatalog(ProgramTest):
    def test_the_catalog_goes_to_the_series_text_file(self):
        data = r.series(r.episode(3, b"Three", price=4), r.episode(5, b"Five", price=6))
        t = self.start({"vektaris.dat": data, CFG: b"1 0"})
        t.dismiss_start()
        t.keys("M-r", "p")
        screen = t.wait_for(" Print Catalog ")
        self.assertIn("vektaris.txt", screen)
        t.keys("Enter")
        t.close_box("Message", "Catalog printed to\nvektaris.txt")
        printed = t.file("vektaris.txt").decode()
        self.assertLess(printed.index("Three"), printed.index("Five"))
        self.assertEqual(t.quit(r.saved(1)), 0)
        self.assertEqual(t.file("vektaris.dat"), data)

    def test_a_catalog_never_replaces_a_data_file(self):
        data = r.series(r.episode(3, b"Three"))
        for name in ("vektaris.dat", "vektway.dat", "./vektaris.cfg"):
            with self.subTest(name=name):
                t = self.start({"vektaris.dat": data, "vektway.dat": data, CFG: b"1 0"})
                t.dismiss_start()
                t.keys("M-r", "p")
                t.wait_for(" Print Catalog ")
                # Typing replaces the selected default name.
                t.type(name)
                t.keys("Enter")
                t.close_box("Error", "Can't print over a series or configuration file!")
                self.assertEqual(t.file("vektway.dat"), data)
                self.assertEqual(t.file(CFG), b"1 0")
                self.assertEqual(t.quit(r.saved(1)), 0)

    def test_an_empty_name_or_a_missing_directory_is_refused(self):
        for keys, typed, text in ((["BSpace"], "", "No file name given!"),
                                  ([], "nodir/x.txt", "Can't print catalog to\nnodir/x.txt")):
            with self.subTest(name=typed):
                t = self.start()
                t.dismiss_start()
                t.keys("M-r", "p")
                t.wait_for(" Print Catalog ")
                t.keys(*keys)
                if typed:
                    t.type(typed)
                t.keys("Enter")
                t.close_box("Error", text)
                self.assertEqual(t.quit(r.saved(1)), 0)
                self.assertEqual(t.names(), [CFG, "vektaris.dat"])

    def test_cancel_prints_nothing(self):
        t = self.start()
        t.dismiss_start()
        t.keys("M-r", "p")
        t.wait_for(" Print Catalog ")
        t.keys("Escape")
        t.wait_gone(" Print Catalog ")
        self.assertEqual(t.quit(r.saved(1)), 0)
        self.assertEqual(t.names(), [CFG, "vektaris.dat"])


if __name__ == "__main__":
    unittest.main()
